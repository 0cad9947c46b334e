/*
 * Drives the controller that starts the ad SDKs, by feeding signals into a simulated mediation
 * world and reading back the recorded SDK calls and answers. A start needs a start request, both
 * ad unit records and a consent action; it then initialises both SDKs, loads the ad units, applies
 * the consent and answers on the main thread. Because of that last hop, a test steps the loop
 * before it expects a new answer. Several tests pair Accept with a Consented status, which needs
 * no consent call and no wait.
 */
#include "ads/mediation/mo_pub_initialisation_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/testing/mediation_world.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"

namespace ads {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::Recorder;

std::vector<std::string> Methods(const std::vector<sdk::SdkCall>& calls) {
    std::vector<std::string> methods;
    for (const auto& call : calls)
        methods.push_back(call.Method);
    return methods;
}

class AdsSdkStart : public ::testing::Test, protected testing::MediationWorld {
protected:
    AdsSdkStart() { Start(); }

    // Resolves anew on each call; the tests count on getting the same instance, as where one call
    // supplies the stream to subscribe to and the next one is disposed.
    std::shared_ptr<MoPubInitialisationController> Controller() { return Resolve<MoPubInitialisationController>(); }

    engine::ScopedDebugBuild debug{false};
};

// What the start does for each consent action and SDK consent status: which consent call it makes, and whether
// the answer waits for the SDK to report the change (at most 0.25 s) or comes in the frame after the SDK has
// reported its initialisation.
struct ConsentCase {
    AdConsentAction action;
    sdk::ConsentStatus status;
    std::optional<std::string> call;
    bool waits;
};

// GoogleTest finds this by argument-dependent lookup and prints it for the parameter of a failing
// case, in place of the raw bytes of the struct.
void PrintTo(const ConsentCase& c, std::ostream* out) {
    *out << ToString(c.action) << " with the SDK at " << sdk::ToString(c.status);
}

// Holds only the build flag: the world is built inside the test body, so that each of its two
// passes starts with a fresh SDK and loop.
class AdsSdkStartConsent : public ::testing::TestWithParam<ConsentCase> {
protected:
    engine::ScopedDebugBuild debug{false};
};

TEST_P(AdsSdkStartConsent, CallsWaitsAndAnswers) {
    const ConsentCase& c = GetParam();
    // Rows that do not wait leave the pass before this flag matters, so for them both passes check
    // the same thing.
    for (bool reportsTheChange : {true, false}) {
        SCOPED_TRACE(reportsTheChange ? "the SDK reports the change" : "the SDK stays silent");
        testing::MediationWorld world;
        world.Start();
        world.sdk->SetConsentStatus(c.status);
        auto controller = world.Resolve<MoPubInitialisationController>();
        // The controller can be observed under several element types, so the cast picks the one to
        // record. Recording begins before the start, so no answer can slip by.
        Recorder<gameplay::AdInitializedInfo> answers(
            std::static_pointer_cast<rx::IObservable<gameplay::AdInitializedInfo>>(controller));

        world.StartSdk(c.action);
        std::vector<std::string> expected{"InitializeSdk", "LoadBannerPluginsForAdUnits",
                                          "LoadInterstitialPluginsForAdUnits", "LoadRewardedVideoPluginsForAdUnits",
                                          "CurrentConsentStatus"};
        // The consent call is expected last, since the status must be read first: Decline with
        // Unknown gives the five names above plus RevokeConsent, six in all.
        if (c.call)
            expected.push_back(*c.call);
        EXPECT_EQ(Methods(world.sdk->Calls()), expected);
        EXPECT_TRUE(answers.values.empty()) << "the end of the wait is delivered on the main thread";

        // One frame is enough for the rows without a wait. For the others it uses up 50 ms of the
        // 250 ms, which the steps below build on: 50 + 150 = 200 ms is still too early, and 100 ms
        // more reaches 300 ms.
        world.loop.Step(50ms);
        if (!c.waits) {
            EXPECT_EQ(answers.values.size(), 1u);
            continue;
        }
        EXPECT_TRUE(answers.values.empty());
        if (reportsTheChange) {
            // The new status is Consented even in the Decline rows, so this also shows that a
            // report ends the wait when it is not the status asked for. The answer then comes at
            // 100 ms instead of after 250 ms.
            world.sdk->OnConsentStatusChangedEvent.Fire(c.status, sdk::ConsentStatus::Consented, true);
            world.loop.Step(50ms);
            EXPECT_EQ(answers.values.size(), 1u);
        } else {
            world.loop.StepFor(150ms, 50ms);  // 200 ms after the step
            EXPECT_TRUE(answers.values.empty());
            world.loop.StepFor(100ms, 50ms);  // the wait ends at 250 ms, delivered in the next frame
            EXPECT_EQ(answers.values.size(), 1u);
        }
        // A report after the wait changes nothing.
        world.sdk->OnConsentStatusChangedEvent.Fire(c.status, sdk::ConsentStatus::Denied, false);
        // 500 ms is twice the longest wait, so a wait started anew by the late report would show
        // up as a second answer.
        world.loop.StepFor(500ms, 50ms);
        EXPECT_EQ(answers.values.size(), 1u);
    }
}

// Only the two rows whose status already matches the action, Decline with Denied and Accept with
// Consented, make no call and do not wait. A status that matches neither, such as Unknown, leads
// to a call for both actions.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsSdkStartConsent,
    ::testing::Values(ConsentCase{AdConsentAction::Decline, sdk::ConsentStatus::Denied, std::nullopt, false},
                      ConsentCase{AdConsentAction::Decline, sdk::ConsentStatus::Unknown, "RevokeConsent", true},
                      ConsentCase{AdConsentAction::Decline, sdk::ConsentStatus::Consented, "RevokeConsent", true},
                      ConsentCase{AdConsentAction::Decline, sdk::ConsentStatus::PotentialWhitelist, "RevokeConsent",
                                  true},
                      ConsentCase{AdConsentAction::Accept, sdk::ConsentStatus::Consented, std::nullopt, false},
                      ConsentCase{AdConsentAction::Accept, sdk::ConsentStatus::Unknown, "GrantConsent", true},
                      ConsentCase{AdConsentAction::Accept, sdk::ConsentStatus::Denied, "GrantConsent", true},
                      ConsentCase{AdConsentAction::Accept, sdk::ConsentStatus::DoNotTrack, "GrantConsent", true}));

TEST_F(AdsSdkStart, StartsBothSdksWithTheAndroidUnitsAndTheConsentsNetworkSettings) {
    sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
    StartSdk(AdConsentAction::Accept);

    // The three calls form a chain: the activity from the first is the argument of the second, and
    // the third is made on the instance the second returns.
    EXPECT_THAT(engine::AndroidBridge::Calls(),
                ElementsAre(engine::JavaCall{"com.tessaroon.engine.TessaroonPlayer", "currentActivity", {}},
                            engine::JavaCall{"com.applovin.sdk.AppLovinSdk",
                                             "getInstance",
                                             {"com.tessaroon.engine.TessaroonPlayer.currentActivity"}},
                            engine::JavaCall{"com.applovin.sdk.AppLovinSdk.getInstance()", "initializeSdk", {}}));
    ASSERT_EQ(sdk->Configurations().size(), 1u);
    const sdk::SdkConfiguration& configuration = sdk->Configurations()[0];
    EXPECT_EQ(configuration.AdUnitId, testing::BannerUnit);
    EXPECT_TRUE(configuration.AllowLegitimateInterest);
    EXPECT_EQ(configuration.LogLevel, sdk::LogLevel::Info);
    ASSERT_EQ(configuration.MediatedNetworks.size(), 10u);
    EXPECT_EQ(configuration.MediatedNetworks[0].AdapterName, "GoogleAdMob");
    for (const auto& network : configuration.MediatedNetworks)
        EXPECT_TRUE(network.MediationSettings.empty()) << network.AdapterName;
    EXPECT_EQ(sdk->CallsOf("LoadBannerPluginsForAdUnits")[0].Arguments, std::vector<std::string>{"android-banner"});
    EXPECT_EQ(sdk->CallsOf("LoadInterstitialPluginsForAdUnits")[0].Arguments,
              std::vector<std::string>{"android-interstitial"});
    EXPECT_EQ(sdk->CallsOf("LoadRewardedVideoPluginsForAdUnits")[0].Arguments,
              std::vector<std::string>{"android-rewarded"});
    EXPECT_EQ(Controller()->Value(), testing::AndroidUnits());

    // Every action but Accept asks the first network for non-personalised ads.
    consentActions->Emit(AdConsentAction::Decline);
    ASSERT_EQ(sdk->Configurations().size(), 2u);
    EXPECT_EQ(sdk->Configurations()[1].MediatedNetworks[0].MediationSettings,
              (std::map<std::string, std::string>{{"npa", "1"}}));
    for (std::size_t i = 1; i < 10; ++i)
        EXPECT_TRUE(sdk->Configurations()[1].MediatedNetworks[i].MediationSettings.empty());
    EXPECT_EQ(sdk->Configurations()[1].MediatedNetworks, MoPubInitialisationController::MediatedNetworks(true));
}

TEST_F(AdsSdkStart, DebugBuildsStartTheSdkAtItsDebugLevelAndLogTheConsentStatus) {
    // Set after the fixture has started the world but before the SDK start, so the Debug level
    // below shows that the flag is read at the SDK start.
    debug.Set(true);
    sdk->SetConsentStatus(sdk::ConsentStatus::Denied);
    StartSdk(AdConsentAction::Decline);
    Frame();
    EXPECT_EQ(sdk->Configurations()[0].LogLevel, sdk::LogLevel::Debug);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, "MoPub : Current Consent Status : Denied"));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, "Norvantic - Ads : Trying To Initialize AppLovinSDK "));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, "Norvantic - Ads : AppLovinSDK Initialization Called "));
}

TEST_F(AdsSdkStart, WaitsForTheRequestBothAdUnitRecordsAndAnAction) {
    EXPECT_EQ(Controller()->Value(), MoPubAdUnits{});
    EXPECT_TRUE(Controller()->HasValue());
    // The Android record and the action arrive before the request and are not repeated, so the
    // start at the end shows that early inputs are kept.
    androidAdUnits->Emit(testing::AndroidUnits());
    consentActions->Emit(AdConsentAction::Accept);
    EXPECT_TRUE(sdk->Calls().empty()) << "nothing before the start request";

    startRequests->Emit(gameplay::WantToInitializeAdInfo{});
    EXPECT_TRUE(sdk->Calls().empty()) << "the iOS record is waited for";
    EXPECT_EQ(Controller()->Value(), MoPubAdUnits{});

    iosAdUnits->Emit(testing::IosUnits());
    EXPECT_EQ(sdk->CallsOf("InitializeSdk").size(), 1u);
    EXPECT_EQ(Controller()->Value(), testing::AndroidUnits()) << "the Android record is the one kept";
}

TEST_F(AdsSdkStart, ListensForTheInitialisationBeforeStartingSoAnAnswerInsideTheStartCounts) {
    sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
    // The hook reports the initialisation while InitializeSdk is still running. A listener
    // attached only after that call returns would miss it, and this test fires no second report.
    sdk->OnCall = [this](const sdk::SdkCall& call) {
        if (call.Method == "InitializeSdk")
            sdk->OnSdkInitializedEvent.Fire(call.Arguments[0]);
    };
    Recorder<rx::Unit> started(std::static_pointer_cast<IAdInitializedStream>(Controller()));
    iosAdUnits->Emit(testing::IosUnits());
    androidAdUnits->Emit(testing::AndroidUnits());
    consentActions->Emit(AdConsentAction::Accept);
    startRequests->Emit(gameplay::WantToInitializeAdInfo{});
    Frame();
    EXPECT_EQ(started.values.size(), 1u);
}

TEST_F(AdsSdkStart, AConsentChangeRestartsEverythingAndAppliesTheConsentAtOnce) {
    sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
    auto controller = Controller();
    Recorder<gameplay::AdInitializedInfo> answers(
        std::static_pointer_cast<rx::IObservable<gameplay::AdInitializedInfo>>(controller));
    StartSdk(AdConsentAction::Accept);
    Frame();
    ASSERT_EQ(answers.values.size(), 1u);
    // Leaves only the restart's calls in the SDK's record. The Android bridge is not cleared, so
    // its count below is 3 + 3 = 6.
    sdk->ClearCalls();

    consentActions->Emit(AdConsentAction::Decline);
    EXPECT_EQ(engine::AndroidBridge::Calls().size(), 6u) << "the second SDK is started again";
    // The whole list is there as soon as Emit returns, without a frame or an initialisation report
    // in between; the SDK was Consented, so the Decline leads to RevokeConsent.
    EXPECT_EQ(
        Methods(sdk->Calls()),
        (std::vector<std::string>{"InitializeSdk", "LoadBannerPluginsForAdUnits", "LoadInterstitialPluginsForAdUnits",
                                  "LoadRewardedVideoPluginsForAdUnits", "CurrentConsentStatus", "RevokeConsent"}))
        << "no new initialisation is waited for";
    sdk->OnConsentStatusChangedEvent.Fire(sdk::ConsentStatus::Consented, sdk::ConsentStatus::Denied, false);
    Frame();
    EXPECT_EQ(answers.values.size(), 2u);
    // The later restart's own initialisation report is not waited for, and adds nothing.
    sdk->OnSdkInitializedEvent.Fire(testing::BannerUnit);
    Frame();
    EXPECT_EQ(answers.values.size(), 2u);
}

TEST_F(AdsSdkStart, OfTwoConsentChangesWithinTheWaitOnlyTheLaterAnswers) {
    sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
    Recorder<rx::Unit> started(std::static_pointer_cast<IAdInitializedStream>(Controller()));
    StartSdk(AdConsentAction::Accept);
    Frame();
    ASSERT_EQ(started.values.size(), 1u);

    consentActions->Emit(AdConsentAction::Decline);  // revoke, then wait
    Frame();
    consentActions->Emit(AdConsentAction::Accept);  // grant, then wait: the first wait is dropped
    loop.StepFor(200ms, 50ms);                      // the first wait would have ended here
    EXPECT_EQ(started.values.size(), 1u);
    loop.StepFor(200ms, 50ms);
    EXPECT_EQ(started.values.size(), 2u);
    // A further second would bring out a late answer of the dropped wait as a third value.
    loop.StepFor(1s, 50ms);
    EXPECT_EQ(started.values.size(), 2u);
}

TEST_F(AdsSdkStart, ALateSubscriberOfACompletedStartReceivesOneValueAtOnce) {
    sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
    StartSdk(AdConsentAction::Accept);
    Frame();
    Recorder<rx::Unit> late(std::static_pointer_cast<IAdInitializedStream>(Controller()));
    Recorder<MoPubAdUnits> units(std::static_pointer_cast<rx::IReadOnlyReactiveProperty<MoPubAdUnits>>(Controller()));
    // No frame is stepped after subscribing: the value is replayed during the subscription itself.
    EXPECT_EQ(late.values.size(), 1u);
    EXPECT_THAT(units.values, ElementsAre(testing::AndroidUnits()));
}

TEST_F(AdsSdkStart, AnActionOtherThanAcceptOrDeclineFailsTheStartForGood) {
    Recorder<rx::Unit> started(std::static_pointer_cast<IAdInitializedStream>(Controller()));
    iosAdUnits->Emit(testing::IosUnits());
    androidAdUnits->Emit(testing::AndroidUnits());
    consentActions->Emit(AdConsentAction::Ask);
    startRequests->Emit(gameplay::WantToInitializeAdInfo{});
    EXPECT_EQ(sdk->CallsOf("InitializeSdk").size(), 1u) << "the SDK start of that action has run";
    sdk->OnSdkInitializedEvent.Fire(testing::BannerUnit);
    Frame();  // the failure travels the main-thread hop too, and nothing handles it there
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "AdConsentAction not recognised !"));
    loop.StepFor(1s, 100ms);
    EXPECT_TRUE(started.values.empty());
    // Decline would be a valid action, but the error has ended the sequence that applies actions,
    // so the count stays at 1.
    consentActions->Emit(AdConsentAction::Decline);
    EXPECT_EQ(sdk->CallsOf("InitializeSdk").size(), 1u) << "later consent changes are not applied";
}

TEST_F(AdsSdkStart, DisposalEndsThePipelineAndCompletesTheStartSignal) {
    sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
    StartSdk(AdConsentAction::Accept);
    Frame();
    bool completed = false;
    auto subscription = rx::From(std::static_pointer_cast<IAdInitializedStream>(Controller()))
                            .Subscribe([](const rx::Unit&) {}, [&completed] { completed = true; });
    Controller()->Dispose();
    EXPECT_TRUE(completed);
    // An action that would restart the SDK while the controller lives; the count of 1 is the start
    // made before the disposal.
    consentActions->Emit(AdConsentAction::Decline);
    EXPECT_EQ(sdk->CallsOf("InitializeSdk").size(), 1u);
}

}  // namespace
}  // namespace ads
