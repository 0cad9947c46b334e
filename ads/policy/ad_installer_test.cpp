/*
 * Runs the two advertising installers together with the real screen machine and follows whole
 * scenarios from start-up to the end of an ad. GameAdvertising binds the inputs that the rest of
 * the game would supply as streams, so a test emits consent, remote configuration and start
 * request itself, then advances the loop and reads results, readiness and screen state. Settings
 * that must hold from the beginning are changed between construction and Start(); streams are
 * resolved after it. The last test checks the wiring alone, by reading the order of the bindings
 * from the container's graph.
 */
#include "ads/policy/ad_installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/mediation/mo_pub_rx_installer.h"
#include "ads/testing/ad_fakes.h"
#include "ads/testing/remote_values.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "data/preferences/testing/preference_fakes.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "data/save/testing/save_fakes.h"
#include "framework/config_assets.h"
#include "framework/di_container_extensions.h"
#include "framework/internet_available.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_android_bridge.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_network.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "screens/state/current_menu_state_controller.h"
#include "screens/state/menu_animation_root_controllers.h"
#include "screens/testing/transition_world.h"

namespace ads {
namespace {

using namespace std::chrono_literals;
using screens::MenuState;
using screens::MenuType;
using screens::TransitionState;
using ::testing::ElementsAre;
using testing::MakeReplay;
using testing::MakeSubject;
using testing::Recorder;
using Source = RewardedAdSourceType;
using GameAdInstaller = AdInstaller<levels::LevelConfigData, levels::CategoryConfigurationData, levels::LevelSaveData>;
using Catalogue = data::IGameConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>;
using Save = data::UserSaveData<levels::LevelSaveData>;

// The game's whole advertising layer (the mediation installer, then the policy installer) with the real screen
// machine, preferences, reachability and remote-configuration reading, on an automatic SDK: the start-up chain,
// the consent step, the catalogue, the save and the offers are played by hand.
class GameAdvertising {
public:
    GameAdvertising() {
        // The SDK loads, plays and closes ads by itself from here on. A test that wants to fire
        // the events by hand turns this off before Start().
        sdk->SetAutomatic(sdk::AutomaticSettings{});
        // Each unit's value contains its own key, as in "unit-MoPubAndroidBannerAdUnit", so a test
        // can name the unit of one platform and format and cannot mix them up.
        for (const char* key :
             {"MoPubAndroidBannerAdUnit", "MoPubAndroidInterstitialAdUnit", "MoPubAndroidRewardedAdUnit",
              "MoPubiOSBannerAdUnit", "MoPubiOSInterstitialAdUnit", "MoPubiOSRewardedAdUnit"})
            asset->SetString(key, std::string("unit-") + key);
        // Stored before any controller exists, so the consent is already there when the
        // preferences are first read.
        preferences.Store().SetInt("gdpr_consent_type", static_cast<int>(services::ConsentType::Yes));
    }
    // Disposes while all the members are still alive, so controllers that cancel their
    // subscriptions do so on streams, an engine and an SDK that still exist.
    ~GameAdvertising() { container.Dispose(); }

    // Binds everything and then starts the container. Call it once, after the test has changed the
    // SDK's settings and before it resolves anything.
    void Start() {
        using Bind = framework::DiContainerExtensions;
        values = testing::RemoteValues(engine.loop, "");
        container.Bind<sdk::MediationSdk>().FromInstance(sdk);
        container.Bind<framework::AbstractConfigScriptableObject>().FromInstance(asset);
        // The function reads the member when the container asks for the service and captures this,
        // so the object must not move while the container lives.
        container.Bind<data::IConfigValuesService>().FromMethod(
            [this]() -> std::shared_ptr<data::IConfigValuesService> { return values; });
        // The three start-up signals come from members, so nothing in the chain advances until a
        // test emits them.
        container.Bind<rx::IObservable<gameplay::WantToInitializeAdInfo>>().FromInstance(startRequest);
        container.Bind<rx::IObservable<gameplay::GdprInitializedInfo>>().FromInstance(consentAnswer);
        container.Bind<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>().FromInstance(remoteConfigAnswer);
        container.Bind<data::ILastUserSaveDataStream<levels::LevelSaveData>>().FromInstance(saves);
        container.Bind<data::IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData>>()
            .FromInstance(catalogues);
        container.Bind<gameplay::IWantToRequestUnlockLevelRewardedStream>().FromInstance(unlockLevel);
        // Of the rewarded offers only the level unlock is kept in a member and can be played. This
        // one and those below are bound to streams that no test holds, so they never emit and
        // serve only to complete the dependencies.
        container.Bind<gameplay::IWantToShowOfflineDoubleRewardedStream>().FromInstance(
            MakeSubject<gameplay::IWantToShowOfflineDoubleRewardedStream>());
        container.Bind<gameplay::IWantToRequestInGameRewardedStream>().FromInstance(
            MakeSubject<gameplay::IWantToRequestInGameRewardedStream>());
        container.Bind<gameplay::IWantToRequestEndGameRewardedStream>().FromInstance(
            MakeSubject<gameplay::IWantToRequestEndGameRewardedStream>());
        container.Bind<levels::IWantToRequestMissionsResetRewardedStream>().FromInstance(
            MakeSubject<levels::IWantToRequestMissionsResetRewardedStream>());
        container.Bind<gameplay::IWantToRequestInGameSpeedRewardedStream>().FromInstance(
            MakeSubject<gameplay::IWantToRequestInGameSpeedRewardedStream>());
        container.Bind<gameplay::IWantToRequestInGameStrengthRewardedStream>().FromInstance(
            MakeSubject<gameplay::IWantToRequestInGameStrengthRewardedStream>());
        container.Bind<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>().FromInstance(
            MakeSubject<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>());
        container.Bind<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>().FromInstance(
            MakeSubject<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>());
        toggles.Bind(container);
        scene.Bind(container);
        requests.Bind(container);

        Bind::BindController<data::UserAccountAndPreferencesController>(container);
        Bind::BindController<framework::InternetAvailableController>(container);
        // The mediation layer goes in before the policy, the order that the policy installer
        // expects and that the last test pins down.
        container.Install<MoPubRxInstaller<Source>>();
        container.Install<GameAdInstaller>();
        Bind::BindController<screens::LoadingMenuAnimationRootController>(container);
        Bind::BindController<screens::SplashMenuAnimationRootController>(container);
        Bind::BindController<screens::LevelMenuAnimationRootController>(container);
        Bind::BindController<screens::OptionMenuAnimationRootController>(container);
        Bind::BindController<screens::InGameMenuAnimationRootController>(container);
        Bind::BindController<screens::PauseMenuAnimationRootController>(container);
        Bind::BindController<screens::EndGameMenuAnimationRootController>(container);
        Bind::BindController<screens::AdvertisementMenuAnimationRootController>(container);
        Bind::BindController<screens::CurrentMenuStateController>(container);
        // Makes the controllers, so every binding has to be in place by now.
        container.Start();
    }

    MenuState State() { return container.Resolve<screens::ICurrentMenuStateController>()->CurrentMenuState()->Value(); }
    // The roots take their triggers, the closing ones finish hiding, then the target finishes showing.
    void FinishOpening(MenuType menu) {
        // A trigger takes effect only when its root is evaluated. Without this pass a closing root
        // would not be in "Hide" yet, and the next loop would skip it and leave the transition
        // unfinished.
        for (auto& screen : scene.Screens())
            screen.root.Evaluate();
        for (auto& screen : scene.Screens()) {
            if (screen.root.State() == "Hide")
                screen.root.CompleteState();
        }
        // Only the root of the menu being opened is completed here, so a wrong menu would leave
        // the real target still opening.
        scene.Root(menu).CompleteState();
    }
    // Time advances in frames of 100 ms, so durations should be multiples of that; 2900 ms makes
    // 29 frames.
    void Run(std::chrono::milliseconds duration) { engine.loop.StepFor(duration, 100ms); }

    engine::ScopedLogCapture log;
    engine::testing::EngineScope engine;
    // Connected from the start, so that neither fetch nor show requests are held back for lack of
    // a network.
    engine::ScopedInternetReachability reachability{engine::NetworkReachability::ReachableViaLocalAreaNetwork};
    engine::ScopedAndroidBridgeRecord bridge;
    prefs::ScopedPreferenceStore preferences;
    screens::testing::ScreensScene scene;
    screens::testing::ScreenRequests requests;
    data::testing::ToggleStreams toggles;
    // The same object is bound in the container, so what a test sets or fires here is what the
    // controllers see.
    std::shared_ptr<sdk::MediationSdk> sdk = std::make_shared<sdk::MediationSdk>();
    std::shared_ptr<framework::CommonConfigScriptableObject> asset =
        std::make_shared<framework::CommonConfigScriptableObject>();
    std::shared_ptr<data::ConfigValuesService> values;
    std::shared_ptr<testing::ReplayStream<rx::IObservable<gameplay::WantToInitializeAdInfo>>> startRequest =
        MakeReplay<rx::IObservable<gameplay::WantToInitializeAdInfo>>();
    std::shared_ptr<testing::ReplayStream<rx::IObservable<gameplay::GdprInitializedInfo>>> consentAnswer =
        MakeReplay<rx::IObservable<gameplay::GdprInitializedInfo>>();
    std::shared_ptr<testing::ReplayStream<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>> remoteConfigAnswer =
        MakeReplay<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>();
    std::shared_ptr<testing::ReplayStream<data::ILastUserSaveDataStream<levels::LevelSaveData>>> saves =
        MakeReplay<data::ILastUserSaveDataStream<levels::LevelSaveData>>();
    std::shared_ptr<testing::ReplayStream<
        data::IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData>>>
        catalogues =
            MakeReplay<data::IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData>>();
    std::shared_ptr<testing::SubjectStream<gameplay::IWantToRequestUnlockLevelRewardedStream>> unlockLevel =
        MakeSubject<gameplay::IWantToRequestUnlockLevelRewardedStream>();
    // Declared last and therefore destroyed first, before the objects it was given.
    di::Container container;
};

TEST(AdsGameAdvertising, AutomaticModeAnswersARewardedRequestAndEndsAnInterstitialPhase) {
    GameAdvertising game;
    game.Start();
    // The three recorders subscribe before the first signal is emitted, so they miss no result and
    // their exact counts can be checked.
    Recorder<gameplay::AdInitializedInfo> started(
        game.container.Resolve<rx::IObservable<gameplay::AdInitializedInfo>>());
    Recorder<AdRewardedResult<Source>> rewardedResults(game.container.Resolve<IAdRewardedResultStream<Source>>());
    Recorder<AdInterstitialResultType> interstitialResults(game.container.Resolve<IAdInterstitialResultStream>());
    // The machine has to settle on the loading menu first; it is the menu that the later splash
    // transition starts from.
    game.FinishOpening(MenuType::LoadingMenu);

    // The start-up chain: consent, remote configuration, catalogue and save, then the advertising step.
    game.consentAnswer->Emit();
    game.remoteConfigAnswer->Emit();
    // The catalogue and the save feed the interstitial pacing, which is asked for its wish further
    // down. The save is at the first of the two levels and has no level records.
    game.catalogues->Emit(data::testing::MakeCatalogue(screens::testing::MakeLevelRing({"level-1", "level-2"})));
    game.saves->Emit(std::make_shared<Save>(Save::Dictionary{}, "level-1"));
    game.startRequest->Emit();
    game.Run(500ms);
    // Everything below waits for this start, so the test stops here if it did not happen.
    ASSERT_EQ(started.values.size(), 1u) << "the SDK has started with the consent granted";
    EXPECT_EQ(game.sdk->CurrentConsentStatus(), sdk::ConsentStatus::Consented);

    // The fetch requests come 2 seconds after the start; the loads take a second.
    game.Run(3500ms);
    // Four seconds have passed since the start request. Even if the SDK took the whole first 500
    // ms to start, 2 seconds of waiting and 1 second of loading are over by 3.5. Both flags are
    // kept because their values are read again as they change.
    auto interstitialReady = game.container.Resolve<IAdIsInterstitialReadyController>()->IsInterstitialReady();
    auto rewardedReady = game.container.Resolve<IAdIsRewardedVideoReadyController>()->IsRewardedVideoReady();
    ASSERT_TRUE(interstitialReady->Value());
    ASSERT_TRUE(rewardedReady->Value());

    // A rewarded offer: the video plays to its end and the offer is answered Completed, tagged with it.
    game.unlockLevel->Emit(true);
    // No frame has run since the offer, so the request itself cleared the flag.
    EXPECT_FALSE(rewardedReady->Value());
    // Has to cover the video, its close, the next fetch and that fetch's load of one second; a
    // shorter run could still find the flag cleared below.
    game.Run(8500ms);
    EXPECT_THAT(rewardedResults.values,
                ElementsAre(AdRewardedResult<Source>{Source::LevelUnlock, AdRewardedResultType::Completed}));
    EXPECT_TRUE(rewardedReady->Value()) << "the next video was fetched after the reward and the close";

    // The splash screen, then the game screen with an interstitial between them.
    game.requests.Request(MenuType::SplashMenu);
    game.FinishOpening(MenuType::SplashMenu);
    // The state names the menu left, the menu reached and the phase. The last member is false
    // here, where no interstitial was asked for, and true in the transition below that asks for
    // one.
    ASSERT_EQ(game.State(), (MenuState{MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Done, false}));
    // This is only the policy's wish. The machine also needs a loaded interstitial before it tries
    // to show one.
    const bool wish = game.container.Resolve<IInterstitialAllowedService>()->CanShowInterstitialWithConfigKey(
        "ad_interstitial_splash_to_ingame_enabled");
    ASSERT_TRUE(wish);
    game.requests.Request(MenuType::InGameMenu, wish);
    // The phase begins within the request, before any frame, and holds both screens until the
    // interstitial's result arrives.
    EXPECT_EQ(game.State().TransitionState, TransitionState::TryingToShowInterstitial);
    EXPECT_EQ(game.sdk->CallsOf("ShowInterstitialAd").size(), 1u);
    // The two runs bracket the end of the interstitial: it still plays after 2.9 seconds and has
    // been answered by 3.1.
    game.Run(2900ms);
    EXPECT_EQ(game.State().TransitionState, TransitionState::TryingToShowInterstitial) << "the interstitial plays";
    game.Run(200ms);
    EXPECT_THAT(interstitialResults.values, ElementsAre(AdInterstitialResultType::Completed));
    EXPECT_EQ(game.State(), (MenuState{MenuType::SplashMenu, MenuType::InGameMenu,
                                       TransitionState::Closing | TransitionState::Opening, true}));
    // The result only releases the transition. The old screen must still hide and the new one show
    // before the phase is Done.
    game.FinishOpening(MenuType::InGameMenu);
    EXPECT_EQ(game.State().TransitionState, TransitionState::Done);
    // Covers the log of the whole scenario, start-up included.
    EXPECT_TRUE(game.log.Sink().Messages(engine::LogLevel::Error).empty());
}

TEST(AdsGameAdvertising, AnInterstitialTheSdkNoLongerHoldsEndsThePhaseWithAnError) {
    GameAdvertising game;
    // Without the automatic mode the SDK neither initialises nor loads by itself, so each of those
    // steps is played below.
    game.sdk->SetAutomatic(std::nullopt);
    game.Start();
    Recorder<AdInterstitialResultType> results(game.container.Resolve<IAdInterstitialResultStream>());
    game.FinishOpening(MenuType::LoadingMenu);
    game.consentAnswer->Emit();
    game.remoteConfigAnswer->Emit();
    // Granted by hand as well, and ahead of the start request that depends on it.
    game.sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
    game.startRequest->Emit();
    game.sdk->OnSdkInitializedEvent.Fire("unit-MoPubAndroidBannerAdUnit");
    // Lets the controllers take the start in a frame. They listen to the SDK only after it, so a
    // load event fired sooner would be lost.
    game.Run(100ms);
    // An interstitial loads, so the machine decides to try one, but the SDK has lost it by then.
    game.sdk->OnInterstitialLoadedEvent.Fire("unit-MoPubAndroidInterstitialAdUnit");
    // The wish is passed in directly, so the pacing is not asked and this test needs neither
    // catalogue nor save.
    game.requests.Request(MenuType::SplashMenu, true);
    EXPECT_EQ(game.State().TransitionState, TransitionState::TryingToShowInterstitial);
    // The load event was fired but the SDK's loaded flag was never set. The readiness flag
    // therefore says yes while the SDK says no, and no show call is made.
    EXPECT_TRUE(game.sdk->CallsOf("ShowInterstitialAd").empty());
    game.Run(100ms);
    // The error comes in a frame after the request, not during it, which is why the phase above
    // could be seen.
    EXPECT_THAT(results.values, ElementsAre(AdInterstitialResultType::Error));
    // An error releases the transition just as a completed interstitial does, so a lost ad cannot
    // keep the player between two screens.
    EXPECT_EQ(game.State().TransitionState, TransitionState::Closing | TransitionState::Opening);
}

TEST(AdsInstallers, BindInTheirOrder) {
    GameAdvertising game;
    game.Start();
    std::ostringstream graph;
    // The graph is text with one item to a line. The loop picks out the boxes whose label begins
    // with a class of this namespace and keeps their order.
    game.container.WriteWiringGraph(graph);
    std::vector<std::string> made;
    std::istringstream lines(graph.str());
    for (std::string line; std::getline(lines, line);) {
        const std::string provider = "[shape=box, label=\"new ads::";
        // Skips the arrows and the boxes of other namespaces, such as the screen and preference
        // controllers bound by Start().
        const auto at = line.find(provider);
        if (at == std::string::npos)
            continue;
        std::string name = line.substr(at + provider.size());
        // Cuts the name at the first template bracket, backslash or quote, so
        // AdRewardedResultStream stays as it is whatever its source type. A name with none of
        // these is kept whole.
        name = name.substr(0, name.find_first_of("<\\\""));
        made.push_back(name);
    }
    // ElementsAre demands the same names, number and order. A binding added to, removed from or
    // moved within either installer needs the same change here; the mediation layer's part ends
    // with AdHelper and the policy's follows.
    EXPECT_THAT(
        made, ElementsAre("MoPubAdUnitsStream", "AdBannerClickedStream", "AdBannerErrorStream", "AdBannerLoadedStream",
                          "AdBannerShownStream", "AdInterstitialCachedStream", "AdInterstitialClickedStream",
                          "AdInterstitialErrorStream", "AdInterstitialHiddenStream", "AdInterstitialShownStream",
                          "AdInterstitialResultStream", "AdRewardedClickedStream", "AdRewardedCompletedStream",
                          "AdRewardedErrorStream", "AdRewardedFetchedStream", "AdRewardedFetchErrorStream",
                          "AdRewardedHiddenStream", "AdRewardedShownStream", "AdRewardedResultStream",
                          "MoPubInitialisationController", "MoPubBannerController", "MoPubInterstitialController",
                          "MoPubIsInterstitialReadyController", "MoPubRewardedController",
                          "MoPubIsRewardedVideoReadyController", "AdHelper", "MoPubiOSAdUnitsStream",
                          "MoPubAndroidAdUnitsStream", "WantToFetchBannerStream", "WantToFetchInterstitialStream",
                          "BannerVisibilityStream", "WantToFetchRewardedStream", "WantToShowExtraInterstitialStream",
                          "WantToShowRewardedStream", "AdUserConsentActionStream", "WantToPrepareForShowRewardedStream",
                          "GetFirebaseRewardedTagInfoForAdService", "InterstitialAllowedController"));
}

}  // namespace
}  // namespace ads
