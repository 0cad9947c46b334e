/*
 * Drives the scriptable mediation SDK through its two modes. In the manual mode a call is recorded
 * and changes state, but a callback comes just when a test fires it; in the automatic mode the SDK
 * answers by itself, on timers that advance as the test steps the frame loop. The fixture runs
 * both on virtual time, and Listen turns callbacks into lines of text, so a test compares one
 * ordered list. Listen has to come before the steps whose callbacks are checked.
 */
#include "platform/sdk/mediation_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_time.h"

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

sdk::SdkConfiguration StartedWith(std::string adUnitId) {
    sdk::SdkConfiguration configuration;
    configuration.AdUnitId = std::move(adUnitId);
    return configuration;
}

class SdkMediation : public ::testing::Test {
protected:
    // Every callback the tests look at, as "event(arguments)" lines in the order they came.
    void Listen() {
        handlers.push_back(sdk.OnSdkInitializedEvent.AddHandler(
            [this](const std::string& unit) { heard.push_back("initialized(" + unit + ")"); }));
        handlers.push_back(sdk.OnConsentStatusChangedEvent.AddHandler(
            [this](sdk::ConsentStatus from, sdk::ConsentStatus to, bool personal) {
                heard.push_back("consent(" + sdk::ToString(from) + "," + sdk::ToString(to) + "," +
                                (personal ? "true" : "false") + ")");
            }));
        // The height is cut to an int because std::to_string on a float prints six decimals: 50
        // would read 50.000000 and not the 50 the tests expect.
        handlers.push_back(sdk.OnAdLoadedEvent.AddHandler([this](const std::string& unit, float height) {
            heard.push_back("bannerLoaded(" + unit + "," + std::to_string(static_cast<int>(height)) + ")");
        }));
        handlers.push_back(sdk.OnInterstitialLoadedEvent.AddHandler(
            [this](const std::string& unit) { heard.push_back("interstitialLoaded(" + unit + ")"); }));
        handlers.push_back(sdk.OnInterstitialShownEvent.AddHandler(
            [this](const std::string& unit) { heard.push_back("interstitialShown(" + unit + ")"); }));
        handlers.push_back(sdk.OnInterstitialDismissedEvent.AddHandler(
            [this](const std::string& unit) { heard.push_back("interstitialDismissed(" + unit + ")"); }));
        handlers.push_back(sdk.OnRewardedVideoLoadedEvent.AddHandler(
            [this](const std::string& unit) { heard.push_back("rewardedLoaded(" + unit + ")"); }));
        handlers.push_back(sdk.OnRewardedVideoShownEvent.AddHandler(
            [this](const std::string& unit) { heard.push_back("rewardedShown(" + unit + ")"); }));
        handlers.push_back(sdk.OnRewardedVideoReceivedRewardEvent.AddHandler(
            [this](const std::string& unit, const std::string&, float) { heard.push_back("reward(" + unit + ")"); }));
        handlers.push_back(sdk.OnRewardedVideoClosedEvent.AddHandler(
            [this](const std::string& unit) { heard.push_back("rewardedClosed(" + unit + ")"); }));
        handlers.push_back(
            sdk.OnRewardedVideoFailedToPlayEvent.AddHandler([this](const std::string& unit, const std::string&) {
                heard.push_back("rewardedFailedToPlay(" + unit + ")");
            }));
        // Impressions go to their own list, so the expected lines in heard need no entry for them.
        handlers.push_back(sdk.OnImpressionTrackedEvent.AddHandler(
            [this](const std::string&, const sdk::ImpressionData& data) { impressions.push_back(data); }));
    }

    // Members are built in this order and destroyed in reverse: the virtual clock is in place
    // before the loop and the SDK, and is removed after them. Moving sdk above either would let it
    // start without them or outlive them.
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    sdk::MediationSdk sdk;
    std::vector<rx::Subscription> handlers;
    std::vector<std::string> heard;
    std::vector<sdk::ImpressionData> impressions;
};

// The expected list holds reads as well as commands, so an expectation that queries the SDK before
// the comparison adds an entry of its own.
TEST_F(SdkMediation, RecordsEveryCallInOrderWithItsArguments) {
    // The two networks are recorded as one argument: settings go in braces after the name, and
    // AppLovin, which has none, is just its name.
    sdk.InitializeSdk(sdk::SdkConfiguration{
        "banner-unit", true, sdk::LogLevel::Debug, {{"GoogleAdMob", {{"npa", "1"}}}, {"AppLovin", {}}}});
    sdk.LoadBannerPluginsForAdUnits({"banner-unit"});
    // SetConsentStatus leaves no entry in the expected list: it scripts the status, while reading
    // it on the next line is recorded.
    sdk.SetConsentStatus(sdk::ConsentStatus::Denied);
    EXPECT_EQ(sdk.CurrentConsentStatus(), sdk::ConsentStatus::Denied);
    sdk.GrantConsent();
    sdk.RequestBanner("banner-unit", sdk::AdPosition::BottomCenter, sdk::MaxAdSize{320, 50});
    sdk.ShowBanner("banner-unit");
    sdk.HideBanner("banner-unit");
    sdk.RequestInterstitialAd("interstitial-unit", "", "");
    EXPECT_FALSE(sdk.IsInterstitialReady("interstitial-unit"));
    sdk.RequestRewardedVideo("rewarded-unit", {}, "", "", sdk::LatLongSentinel, sdk::LatLongSentinel, "");
    sdk.ShowRewardedVideo("rewarded-unit", "");

    EXPECT_THAT(
        sdk.Calls(),
        ElementsAre(sdk::SdkCall{"InitializeSdk", {"banner-unit", "True", "Debug", "GoogleAdMob{npa=1},AppLovin"}},
                    sdk::SdkCall{"LoadBannerPluginsForAdUnits", {"banner-unit"}},
                    sdk::SdkCall{"CurrentConsentStatus", {}}, sdk::SdkCall{"GrantConsent", {}},
                    sdk::SdkCall{"RequestBanner", {"banner-unit", "BottomCenter", "320x50"}},
                    sdk::SdkCall{"ShowBanner", {"banner-unit"}}, sdk::SdkCall{"HideBanner", {"banner-unit"}},
                    sdk::SdkCall{"RequestInterstitialAd", {"interstitial-unit", "", ""}},
                    sdk::SdkCall{"IsInterstitialReady", {"interstitial-unit"}},
                    sdk::SdkCall{"RequestRewardedVideo", {"rewarded-unit", "", "", "", "99999", "99999", ""}},
                    sdk::SdkCall{"ShowRewardedVideo", {"rewarded-unit", ""}}));
    EXPECT_EQ(sdk.Configurations().size(), 1u);
    EXPECT_EQ(sdk.Configurations()[0].MediatedNetworks[0].MediationSettings.at("npa"), "1");
    EXPECT_EQ(sdk.CallsOf("ShowBanner").size(), 1u);
    // Read after the list was compared, so this call's own record does not disturb it. Consented
    // shows that GrantConsent changes the status in the manual mode too, replacing Denied.
    EXPECT_EQ(sdk.CurrentConsentStatus(), sdk::ConsentStatus::Consented);
}

TEST_F(SdkMediation, ATestCanAnswerFromInsideACall) {
    Listen();
    // The hook runs while InitializeSdk is still on the stack, so the callback is heard with no
    // step of the loop.
    sdk.OnCall = [this](const sdk::SdkCall& call) {
        if (call.Method == "InitializeSdk")
            sdk.OnSdkInitializedEvent.Fire(call.Arguments[0]);
    };
    sdk.InitializeSdk(StartedWith("banner-unit"));
    EXPECT_THAT(heard, ElementsAre("initialized(banner-unit)"));
}

TEST_F(SdkMediation, CountsHandlersAndRemovesEachOnItsOwnDisposal) {
    std::vector<std::string> calls;
    auto first = sdk.OnInterstitialFailedEvent.AddHandler(
        [&](const std::string& unit, const std::string& error) { calls.push_back("first " + unit + " " + error); });
    // Declared before it is assigned so that the handler can capture it by reference and dispose
    // its own subscription; by the time Fire runs, it is set.
    rx::Subscription second;
    second = sdk.OnInterstitialFailedEvent.AddHandler([&](const std::string&, const std::string& error) {
        calls.push_back("second " + error);
        second->Dispose();  // a handler may leave while the callback runs
    });
    EXPECT_EQ(sdk.OnInterstitialFailedEvent.HandlerCount(), 2u);

    sdk.OnInterstitialFailedEvent.Fire("unit", "no fill");
    sdk.OnInterstitialFailedEvent.Fire("unit", "");
    EXPECT_THAT(calls, ElementsAre("first unit no fill", "second no fill", "first unit "));
    EXPECT_EQ(sdk.OnInterstitialFailedEvent.HandlerCount(), 1u);
    first->Dispose();
    first->Dispose();
    EXPECT_EQ(sdk.OnInterstitialFailedEvent.HandlerCount(), 0u);
}

TEST_F(SdkMediation, ManualModeFiresNothingByItself) {
    Listen();
    sdk.InitializeSdk(StartedWith("banner-unit"));
    sdk.RequestInterstitialAd("interstitial-unit", "", "");
    sdk.RequestRewardedVideo("rewarded-unit", {}, "", "", sdk::LatLongSentinel, sdk::LatLongSentinel, "");
    sdk.ShowRewardedVideo("rewarded-unit", "");
    sdk.GrantConsent();
    loop.StepFor(10s, 100ms);
    EXPECT_TRUE(heard.empty());

    // A scripted answer stands until the show uses the ad up.
    sdk.SetInterstitialReady("interstitial-unit", true);
    EXPECT_TRUE(sdk.IsInterstitialReady("interstitial-unit"));
    // Showing uses up the scripted readiness inside the call, yet the steps after it bring no
    // shown or dismissed line: a test has to fire those itself.
    sdk.ShowInterstitialAd("interstitial-unit");
    EXPECT_FALSE(sdk.IsInterstitialReady("interstitial-unit"));
    loop.StepFor(10s, 100ms);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SdkMediation, AutomaticModePlaysTheNetworksOnEngineTime) {
    // The two zeros let initialization and consent be answered on the next step; 1 s is the load
    // time, 3 s the interstitial's time on screen and 5 s the video's.
    sdk.SetAutomatic(sdk::AutomaticSettings{0s, 0s, 1s, 3s, 5s});
    Listen();
    loop.Step(0ms);

    sdk.InitializeSdk(StartedWith("banner-unit"));
    sdk.RevokeConsent();
    EXPECT_TRUE(heard.empty()) << "nothing is reported inside the call";
    loop.Step(16ms);
    EXPECT_THAT(heard, ElementsAre("initialized(banner-unit)", "consent(Unknown,Denied,false)"));
    heard.clear();
    // The status is already Denied. A second consent line would break the check that heard is
    // still empty after the next 900 ms.
    sdk.RevokeConsent();  // no change, no callback

    sdk.RequestInterstitialAd("interstitial-unit", "", "");
    sdk.RequestRewardedVideo("rewarded-unit", {}, "", "", sdk::LatLongSentinel, sdk::LatLongSentinel, "");
    sdk.RequestBanner("banner-unit", sdk::AdPosition::BottomCenter, sdk::MaxAdSize{320, 50});
    // Stops one step short of the 1 s load time: 900 ms brings nothing, and the following 100 ms
    // delivers the three loads in the order of the requests.
    loop.StepFor(900ms, 100ms);
    EXPECT_TRUE(heard.empty());
    loop.Step(100ms);
    EXPECT_THAT(heard, ElementsAre("interstitialLoaded(interstitial-unit)", "rewardedLoaded(rewarded-unit)",
                                   "bannerLoaded(banner-unit,50)"));
    EXPECT_TRUE(sdk.IsInterstitialReady("interstitial-unit"));
    EXPECT_TRUE(sdk.HasRewardedVideo("rewarded-unit"));
    heard.clear();

    sdk.ShowInterstitialAd("interstitial-unit");
    sdk.ShowRewardedVideo("rewarded-unit", "");
    EXPECT_FALSE(sdk.IsInterstitialReady("interstitial-unit"));
    EXPECT_FALSE(sdk.HasRewardedVideo("rewarded-unit"));
    loop.Step(100ms);
    EXPECT_THAT(heard, ElementsAre("interstitialShown(interstitial-unit)", "rewardedShown(rewarded-unit)"));
    // Both shows were reported at the previous step, so 3 s later the interstitial is dismissed
    // while the video still plays; 2 s more makes 5 s, when the reward comes before the closing.
    loop.StepFor(3s, 100ms);
    EXPECT_THAT(heard, ElementsAre("interstitialShown(interstitial-unit)", "rewardedShown(rewarded-unit)",
                                   "interstitialDismissed(interstitial-unit)"));
    loop.StepFor(2s, 100ms);
    EXPECT_THAT(heard, ElementsAre("interstitialShown(interstitial-unit)", "rewardedShown(rewarded-unit)",
                                   "interstitialDismissed(interstitial-unit)", "reward(rewarded-unit)",
                                   "rewardedClosed(rewarded-unit)"));

    // Each display and each banner load tracks an impression, as JSON.
    ASSERT_EQ(impressions.size(), 3u);
    // Index 0 is the banner, tracked at its load; index 1 is the interstitial, which was shown
    // before the video at index 2.
    const auto impression = nlohmann::json::parse(impressions[1].JsonRepresentation);
    EXPECT_EQ(impression.at("adunit_id"), "interstitial-unit");
    EXPECT_EQ(impression.at("adunit_format"), "Fullscreen");

    heard.clear();
    sdk.ShowRewardedVideo("rewarded-unit", "");  // nothing loaded
    loop.Step(100ms);
    EXPECT_THAT(heard, ElementsAre("rewardedFailedToPlay(rewarded-unit)"));
}

TEST_F(SdkMediation, LeavingTheAutomaticModeOrTheSdkCancelsWhatIsPending) {
    Listen();
    sdk.SetAutomatic(sdk::AutomaticSettings{});
    sdk.RequestInterstitialAd("interstitial-unit", "", "");
    // Switching to manual drops the load that is still pending: neither the callback nor the
    // readiness it would have set arrives in the next 2 s.
    sdk.SetAutomatic(std::nullopt);
    loop.StepFor(2s, 100ms);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(sdk.IsInterstitialReady("interstitial-unit"));

    auto other = std::make_unique<sdk::MediationSdk>();
    other->SetAutomatic(sdk::AutomaticSettings{});
    other->InitializeSdk(StartedWith("unit"));
    // Destroyed with its initialization answer still waiting. Nothing is expected of the steps
    // that follow except that they run: a timer left behind would call into a destroyed object.
    other.reset();
    loop.StepFor(1s, 100ms);  // the destroyed SDK's timer is gone
}

TEST(SdkMediationDefault, TheProgramsInstanceRunsAutomatically) {
    EXPECT_TRUE(sdk::MediationSdk::DefaultInstance()->IsAutomatic());
    EXPECT_EQ(sdk::MediationSdk::DefaultInstance(), sdk::MediationSdk::DefaultInstance());
}

}  // namespace
