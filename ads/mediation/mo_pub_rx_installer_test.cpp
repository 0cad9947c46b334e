/*
 * Checks which objects the mediation installer puts into the container and when they begin to
 * listen to the SDK. The format names are tested on a helper made directly; the other tests start
 * a container through the shared world, then look at what resolves, how many handlers the SDK's
 * events have and what was logged. The debug controllers join only through the second installer
 * defined here.
 */
#include "ads/mediation/mo_pub_rx_installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ads/testing/mediation_world.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using testing::Recorder;

TEST(AdsAdHelper, NamesTheFormatsAndKnowsNoNetwork) {
    AdHelper helper;
    EXPECT_EQ(helper.GetParameterString(AdType::Interstitial), "interstitial");
    EXPECT_EQ(helper.GetParameterString(AdType::Banner), "banner");
    EXPECT_EQ(helper.GetParameterString(AdType::RewardedVideo), "rewardedvideo");
    EXPECT_EQ(helper.GetParameterString(AdType::NativeAds), "nativeads");
    EXPECT_EQ(helper.GetParameterString(static_cast<AdType>(4)), "");
    for (AdType type : {AdType::Interstitial, AdType::Banner, AdType::RewardedVideo, AdType::NativeAds})
        EXPECT_EQ(helper.GetLastNetwork(type), "Unknown");
}

class AdsMediationInstaller : public ::testing::Test, protected testing::MediationWorld {};

TEST_F(AdsMediationInstaller, BindsTheControllersUnderTheirClassesAndMakesTheStreamsOnlyWhenNeeded) {
    Start();
    // TryResolve gives null for a type without a binding instead of failing, which is what lets
    // the last of these checks prove an absence.
    EXPECT_NE(container.TryResolve<MoPubBannerController>(), nullptr);
    EXPECT_NE(container.TryResolve<MoPubInterstitialController>(), nullptr);
    EXPECT_NE(container.TryResolve<MoPubRewardedController<Source>>(), nullptr);
    EXPECT_NE(container.TryResolve<IAdHelper>(), nullptr);
    EXPECT_EQ(container.TryResolve<MoPubBannerDebugController>(), nullptr) << "the debug controllers stay out";

    // The controllers have not subscribed to any event yet: they wait for the SDK start.
    EXPECT_EQ(sdk->OnAdClickedEvent.HandlerCount(), 0u);
    // One load event for each of the other two formats: a controller that subscribed in its
    // constructor would raise its count above zero here.
    EXPECT_EQ(sdk->OnInterstitialLoadedEvent.HandlerCount(), 0u);
    EXPECT_EQ(sdk->OnRewardedVideoLoadedEvent.HandlerCount(), 0u);

    // Nothing subscribes to the platform's ad units; they are the Android ones.
    androidAdUnits->Emit(testing::AndroidUnits());
    // Subscribes after the units were emitted and still receives them, exactly once, so a late
    // subscriber is not left without ad units.
    Recorder<MoPubAdUnits> units(Resolve<IMoPubAdUnitsStream>());
    EXPECT_THAT(units.values, ElementsAre(testing::AndroidUnits()));
}

// Installs the layer with its debug controllers.
class DebugMediationInstaller : public di::Installer {
public:
    // Install hands back the installer itself, on which the step that InstallBindings leaves out
    // can then be called.
    void InstallBindings() override {
        GetContainer().Install<MoPubRxInstaller<RewardedAdSourceType>>().InstallDebugControllers();
    }
};

TEST_F(AdsMediationInstaller, TheDebugControllersLogEveryEventOfTheirFormatOnceTheSdkHasStarted) {
    // The function passed in chooses what is installed, here the layer with its debug controllers.
    Start([](di::Container& layer) { layer.Install<DebugMediationInstaller>(); });
    sdk->OnAdClickedEvent.Fire(testing::BannerUnit);
    EXPECT_FALSE(log.Sink().Contains(engine::LogLevel::Info, "DEBUG : ")) << "nothing before the start";

    sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
    StartSdk(AdConsentAction::Accept);
    Frame();
    for (const char* label :
         {"[DEBUG : adBannerClickedStream] OnSubscribe", "[DEBUG : adBannerShownStream] OnSubscribe",
          "[DEBUG : adInterstitialCachedStream] OnSubscribe", "[DEBUG : adRewardedFetchErrorStream] OnSubscribe",
          "[DEBUG : adRewardedShownStream] OnSubscribe"})
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, label)) << label;

    sdk->OnInterstitialFailedEvent.Fire(testing::InterstitialUnit, "no fill");
    sdk->OnRewardedVideoClosedEvent.Fire(testing::RewardedUnit);
    // The logged value is what the stream passes on: the error's text for a failed load, and an
    // empty unit value for the close below.
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, "[DEBUG : adInterstitialErrorStream] OnNext(no fill)"));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, "[DEBUG : adRewardedHiddenStream] OnNext(())"));
    // Disposal ends the debug controllers' subscriptions, and each ending is logged as a cancel.
    container.Dispose();
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, "[DEBUG : adBannerLoadedStream] OnCancel"));
}

}  // namespace
}  // namespace ads
