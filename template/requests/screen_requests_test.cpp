/*
 * Tests which events make the template ask for a screen, which interstitial key each path
 * consults, and which animator assets a transition swaps. A fixture installs the real transition
 * installer over fake neighbours; tests press buttons or emit on streams, then read the recorded
 * requests and the list of keys asked. The request streams all run side by side in one container,
 * so one event can reach several of them, and the list of keys is shared while each recorder
 * follows a single stream. Cases mostly build a fresh fixture, because menu state, popups and
 * swapped assets persist within one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/screens/end_game_trigger_stream.h"
#include "data/catalogue/game_configuration.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "screens/testing/neighbour_fakes.h"
#include "screens/testing/popup_world.h"
#include "screens/testing/screen_fakes.h"
#include "template/records/level_records.h"
#include "template/requests/baselode_transition_installer.h"

namespace baselode {
namespace {

using enum screens::MenuType;
using levels::ClickedLevelIntent;
using screens::MenuType;
using screens::TransitionState;
using screens::WantToDisplayMenuParameters;
using screens::testing::MakeStream;
using screens::testing::Recorder;
using screens::testing::SubjectStream;
using Phase = screens::PopupTransitionState;
using Reason = screens::PopupClosingReason;
using Keys = RemoteConfigKeys;
using Result = ads::AdRewardedResult<RewardedAdSourceType>;
using Level = screens::LevelConfigurationPtr<LevelConfigData>;

// The phase in the middle of a transition, with both flags set; used to show that some paths do
// not wait for the transition to be done.
constexpr TransitionState Changing = TransitionState::Closing | TransitionState::Opening;

// A button on a scene object of its own, named after the identifier it is later bound under.
std::shared_ptr<engine::Button> MakeButton(std::string_view name) {
    return engine::SceneObject::Create(std::string(name))->AddComponent<engine::Button>();
}

// The template's transition installer over neighbours set by hand, with the screen roots its animator choice
// swaps.
struct TemplateRequests {
    // Declared first so that it exists before the members below create scene objects, and is
    // destroyed after them.
    engine::testing::EngineScope engine;
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<screens::testing::FakePopupController<PopupType>> popups =
        std::make_shared<screens::testing::FakePopupController<PopupType>>();
    // Holds the switch of each key and records the keys asked in order, which is how tests see
    // what a path consulted.
    std::shared_ptr<screens::testing::FakeInterstitialAllowed> allowance =
        std::make_shared<screens::testing::FakeInterstitialAllowed>();
    // Whether the rate popup is due. Tests begin with it not due and set it to true to block the
    // direct end-of-level paths.
    std::shared_ptr<screens::testing::FakeRateFlag> rate = std::make_shared<screens::testing::FakeRateFlag>();
    std::shared_ptr<screens::testing::FakeLevelClickedController<LevelConfigData>> clicks =
        std::make_shared<screens::testing::FakeLevelClickedController<LevelConfigData>>();
    std::shared_ptr<SubjectStream<screens::IWantToBackStream>> back = MakeStream<screens::IWantToBackStream>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        MakeStream<gameplay::ILoadingCompletedStream>();
    std::shared_ptr<SubjectStream<screens::IEndGameTriggerStream>> endGameTrigger =
        MakeStream<screens::IEndGameTriggerStream>();
    std::shared_ptr<SubjectStream<INavigationMenuButtonClickedStream>> bar =
        MakeStream<INavigationMenuButtonClickedStream>();
    std::shared_ptr<SubjectStream<ads::IAdRewardedResultStream<RewardedAdSourceType>>> results =
        MakeStream<ads::IAdRewardedResultStream<RewardedAdSourceType>>();
    std::shared_ptr<SubjectStream<ads::IWantToPrepareForShowRewardedStream<RewardedAdSourceType>>> preparing =
        MakeStream<ads::IWantToPrepareForShowRewardedStream<RewardedAdSourceType>>();
    std::shared_ptr<SubjectStream<screens::IWantToSetUpForTransitionsStream>> announcements =
        MakeStream<screens::IWantToSetUpForTransitionsStream>();
    // Emitted at the end of the constructor, once the container has started.
    std::shared_ptr<screens::testing::ReplayStream<screens::ILevelFlowConnectedStream>> levelFlowConnected =
        std::make_shared<screens::testing::ReplayStream<screens::ILevelFlowConnectedStream>>();

    std::shared_ptr<engine::Button> endGameHome = MakeButton(EndGameMenuHomeButton);
    std::shared_ptr<engine::Button> endGameNext = MakeButton(screens::EndGameMenuNextLevelButton);
    std::shared_ptr<engine::Button> endGameRetry = MakeButton(screens::EndGameMenuRetryButton);
    std::shared_ptr<engine::Button> pauseHome = MakeButton(screens::PauseMenuHomeButton);
    std::shared_ptr<engine::Button> pauseResume = MakeButton(screens::PauseMenuResumeButton);
    std::shared_ptr<engine::Button> pauseRetry = MakeButton(screens::PauseMenuRetryButton);
    std::shared_ptr<engine::Button> levelHome = MakeButton(LevelMenuHomeButton);
    std::shared_ptr<engine::Button> inGameHome = MakeButton(screens::InGameMenuHomeButton);
    std::shared_ptr<engine::Button> inGamePause = MakeButton(InGameMenuPauseButton);
    // The three splash buttons are feedback buttons: they are bound as click streams and fired
    // with PressedOverEntered, unlike the plain engine buttons above.
    std::shared_ptr<ui::FeedbackButtonScript> splashPlay =
        screens::testing::MakeFeedbackButton(std::string(SplashMenuPlayButton));
    std::shared_ptr<ui::FeedbackButtonScript> splashLevelMenu =
        screens::testing::MakeFeedbackButton(std::string(SplashMenuLevelMenuButton));
    std::shared_ptr<ui::FeedbackButtonScript> splashOptionMenu =
        screens::testing::MakeFeedbackButton(std::string(SplashMenuOptionMenuButton));

    // Owns the animation roots by screen. The container holds only their animators, so the roots
    // have to stay alive as long as the fixture.
    std::map<MenuType, std::unique_ptr<screens::testing::ManualShowHideRoot>> roots;
    std::shared_ptr<AvailableTransitionAnimatorsExposer> exposer =
        engine::SceneObject::Create("TransitionAnimators")->AddComponent<AvailableTransitionAnimatorsExposer>();

    Level level =
        std::make_shared<data::LevelConfiguration<LevelConfigData>>(1, "L1", "c1", LevelConfigData{}, false, 0, false);
    // Differs from the first level in its id, its name and the flag that makes it ask for a video,
    // which turns off the interstitial wish when it is played.
    Level adLevel =
        std::make_shared<data::LevelConfiguration<LevelConfigData>>(2, "L2", "c1", LevelConfigData{}, true, 0, false);
    // Declared last so that it is destroyed first, while the fakes, buttons and roots bound into
    // it still exist.
    di::Container container;

    // The order matters: switches, neighbours, buttons and roots are prepared and bound first,
    // then the installer runs, and only then does the container start.
    TemplateRequests() {
        // Turns on all fifteen transition switches. A request without an interstitial wish then
        // cannot be blamed on a switch that was off.
        for (auto key : {Keys::AdInterstitialLoadingToSplashEnabled, Keys::AdInterstitialPauseToSplashEnabled,
                         Keys::AdInterstitialLevelsToSplashEnabled, Keys::AdInterstitialOptionsToSplashEnabled,
                         Keys::AdInterstitialEndGameToSplashEnabled, Keys::AdInterstitialInGameToSplashEnabled,
                         Keys::AdInterstitialSplashToInGameEnabled, Keys::AdInterstitialEndGameToInGameRetryEnabled,
                         Keys::AdInterstitialEndGameToInGameNextEnabled, Keys::AdInterstitialPauseToInGameResumeEnabled,
                         Keys::AdInterstitialPauseToInGameRetryEnabled, Keys::AdInterstitialInGameToPauseEnabled,
                         Keys::AdInterstitialInGameToEndGameEnabled, Keys::AdInterstitialSplashToLevelEnabled,
                         Keys::AdInterstitialSplashToOptionsEnabled})
            allowance->switches[std::string(key)] = true;

        container.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        // One instance serves both contracts, so a popup state set by a test is seen by readers of
        // the controller and by observers of its state alike.
        container.Bind<screens::IPopupController<PopupType>, rx::IObservable<screens::PopupState<PopupType>>>()
            .FromInstance(popups);
        container.Bind<ads::IInterstitialAllowedService>().FromInstance(allowance);
        container.Bind<services::IRateApplicationPopupShouldBeShownController>().FromInstance(rate);
        container.Bind<levels::ILevelClickedController<LevelConfigData>>().FromInstance(clicks);
        container.Bind<screens::IWantToBackStream>().FromInstance(back);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        container.Bind<screens::IEndGameTriggerStream>().FromInstance(endGameTrigger);
        container.Bind<INavigationMenuButtonClickedStream>().FromInstance(bar);
        container.Bind<ads::IAdRewardedResultStream<RewardedAdSourceType>>().FromInstance(results);
        container.Bind<ads::IWantToPrepareForShowRewardedStream<RewardedAdSourceType>>().FromInstance(preparing);
        container.Bind<screens::IWantToSetUpForTransitionsStream>().FromInstance(announcements);
        container.Bind<screens::ILevelFlowConnectedStream>().FromInstance(levelFlowConnected);
        // These nine are bound under the same type, so the identifier is the only thing that tells
        // them apart. A button bound under the wrong one would fire another screen's path.
        for (const auto& [id, button] : std::vector<std::pair<std::string_view, std::shared_ptr<engine::Button>>>{
                 {EndGameMenuHomeButton, endGameHome},
                 {screens::EndGameMenuNextLevelButton, endGameNext},
                 {screens::EndGameMenuRetryButton, endGameRetry},
                 {screens::PauseMenuHomeButton, pauseHome},
                 {screens::PauseMenuResumeButton, pauseResume},
                 {screens::PauseMenuRetryButton, pauseRetry},
                 {LevelMenuHomeButton, levelHome},
                 {screens::InGameMenuHomeButton, inGameHome},
                 {InGameMenuPauseButton, inGamePause}})
            container.Bind<engine::Button>().FromInstance(button).WithId(std::string(id));
        // Bound by the click interface, because that is the type under which the template's
        // requests look up the splash buttons.
        container.Bind<ui::IClickStream>().FromInstance(splashPlay).WithId(std::string(SplashMenuPlayButton));
        container.Bind<ui::IClickStream>().FromInstance(splashLevelMenu).WithId(std::string(SplashMenuLevelMenuButton));
        container.Bind<ui::IClickStream>()
            .FromInstance(splashOptionMenu)
            .WithId(std::string(SplashMenuOptionMenuButton));

        // The set of assets must be in place before the container starts, since the animator
        // choice takes its assets from this object.
        exposer->Animators = AvailableTransitionAnimators::Create();
        // Eight screens have a root here. The advertisement screen has none, so a transition to it
        // has nothing to swap on that side.
        for (const auto& [screen, id] : std::vector<std::pair<MenuType, std::string_view>>{
                 {LoadingMenu, screens::LoadingMenuScreen.AnimationRoot},
                 {SplashMenu, screens::SplashMenuScreen.AnimationRoot},
                 {LevelMenu, screens::LevelMenuScreen.AnimationRoot},
                 {OptionMenu, screens::OptionMenuScreen.AnimationRoot},
                 {InGameMenu, screens::InGameMenuScreen.AnimationRoot},
                 {PauseMenu, screens::PauseMenuScreen.AnimationRoot},
                 {EndGameMenu, screens::EndGameMenuScreen.AnimationRoot},
                 {AchievementsMenu, screens::AchievementsMenuAnimationRoot}}) {
            roots[screen] = std::make_unique<screens::testing::ManualShowHideRoot>(std::string(id));
            container.Bind<engine::Animator>().FromInstance(roots[screen]->animator).WithId(std::string(id));
        }
        container.Bind<AvailableTransitionAnimatorsExposer>().FromInstance(exposer);
        // Installed after all the bindings above, so that whatever it creates finds its
        // neighbours.
        container.Install<BaselodeTransitionInstaller<LevelConfigData, CategoryConfigurationData>>();
        container.Start();
        levelFlowConnected->Emit(rx::Unit{});
    }

    // Records the requests of one screen's stream, chosen by its interface. The caller must keep
    // the returned recorder for as long as it wants to read the values.
    template <class TInterface>
    std::unique_ptr<Recorder<WantToDisplayMenuParameters>> Requests() {
        return std::make_unique<Recorder<WantToDisplayMenuParameters>>(container.Resolve<TInterface>());
    }
    // Sets the menu state that back-key and video paths consult. The previous screen counts too: a
    // video result is judged by the screen the advertisement was opened from.
    void Menu(MenuType previous, MenuType current, TransitionState phase = TransitionState::Done) {
        menu->Set(previous, current, phase);
    }
    // The asset each root holds; the scene's own is "ManualShowHideAC".
    std::map<MenuType, std::string> Assets() const {
        // Reads the asset names from the live animators at the time of the call, so call it after
        // the announcement under test.
        std::map<MenuType, std::string> assets;
        for (const auto& [screen, root] : roots)
            assets[screen] = root->animator->Controller()->Name();
        return assets;
    }
};

// One event sequence with its expected outcome. The asked keys come from all the screens' streams,
// while the requests come only from the stream under test, so the two lists can differ in length.
struct PathCase {
    const char* name;
    std::function<void(TemplateRequests&)> fire;
    // The keys asked, in order, and the interstitial wish of each request that came out.
    std::vector<std::string_view> asked;
    // One element for each request, true where it wants an interstitial; an empty list means that
    // no request may come out.
    std::vector<bool> requests;
};

// Every switch is on and the pacing allows, so an asked path wants an interstitial and one not asked does not.
template <class TInterface>
void RunPaths(const std::vector<PathCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps popup, menu and rate flags from leaking into the next
        // one.
        TemplateRequests run;
        auto requests = run.Requests<TInterface>();
        // Drops keys asked during set-up, so the list holds only what the fired events caused.
        run.allowance->asked.clear();
        c.fire(run);
        EXPECT_EQ(run.allowance->asked, std::vector<std::string>(c.asked.begin(), c.asked.end()));
        std::vector<bool> wishes;
        for (const auto& request : requests->values)
            wishes.push_back(request.WantToDisplayInterstitial);
        // Compares the number of requests as well as their wishes, so a path that fires twice
        // fails even if both wishes are right.
        EXPECT_EQ(wishes, c.requests);
    }
}

// The numbers in the case names are the paths that lead to the splash screen. Where a case expects
// more keys than requests, the extra keys belong to other screens reacting to the same events.
TEST(TemplateScreenRequests, SplashPathsAskTheirOwnKeyUnderTheirConditions) {
    RunPaths<screens::IWantToDisplaySplashMenuStream>({
        {"1 loading completed",
         [](TemplateRequests& t) { t.loadingCompleted->Emit(); },
         {Keys::AdInterstitialLoadingToSplashEnabled},
         {true}},
        {"2 pause Home",
         [](TemplateRequests& t) { t.pauseHome->Press(); },
         {Keys::AdInterstitialPauseToSplashEnabled},
         {true}},
        {"3 level Home",
         [](TemplateRequests& t) { t.levelHome->Press(); },
         {Keys::AdInterstitialLevelsToSplashEnabled},
         {true}},
        {"4 back key in game with no popup, any phase",
         [](TemplateRequests& t) {
             // Each back press is heard by the splash and the pause requests, so two presses ask
             // four keys, in the order splash then pause. Only the two splash requests are
             // recorded here, and the changing phase does not hold the first one back.
             t.Menu(SplashMenu, InGameMenu, Changing);
             t.back->Emit();
             t.Menu(SplashMenu, InGameMenu);
             t.back->Emit();
         },
         {Keys::AdInterstitialOptionsToSplashEnabled, Keys::AdInterstitialInGameToPauseEnabled,
          Keys::AdInterstitialOptionsToSplashEnabled, Keys::AdInterstitialInGameToPauseEnabled},
         {true, true}},
        {"4 back key under a popup, or on the options screen",
         [](TemplateRequests& t) {
             // A popup that is still closing counts as present, so the first press does nothing.
             // Once it is closed, the second press fails on the screen instead, since the options
             // screen has no back path.
             t.Menu(SplashMenu, InGameMenu);
             t.popups->Set(PopupType::RewardedAdError, Phase::Closing);
             t.back->Emit();
             t.popups->Set(PopupType::RewardedAdError, Phase::Closed);
             t.Menu(SplashMenu, OptionMenu);
             t.back->Emit();
         },
         {},
         {}},
        {"5 the Home rate popup closes, whatever the reason",
         [](TemplateRequests& t) {
             // The second popup leads into the game, so its key is asked by the in-game requests
             // and no second splash request appears.
             t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameSplash, Reason::Decline);
             t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameNext, Reason::Accept);
         },
         {Keys::AdInterstitialEndGameToSplashEnabled, Keys::AdInterstitialEndGameToInGameNextEnabled},
         {true}},
        {"6 the bar's Home, not its other buttons",
         [](TemplateRequests& t) {
             // Settings and Achievements raise requests for their own screens, which both ask the
             // splash-to-options key. That explains three keys but a single splash request.
             t.bar->Emit(NavigationMenuButtonEnum::Home);
             t.bar->Emit(NavigationMenuButtonEnum::Settings);
             t.bar->Emit(NavigationMenuButtonEnum::Achievements);
         },
         {Keys::AdInterstitialOptionsToSplashEnabled, Keys::AdInterstitialSplashToOptionsEnabled,
          Keys::AdInterstitialSplashToOptionsEnabled},
         {true}},
        {"7 a level unlocked by a video from the splash screen: not asked",
         [](TemplateRequests& t) {
             // Three results give one request: the second has another source, and the third
             // arrives with the game, not the splash screen, as the previous screen.
             t.Menu(SplashMenu, AdvertisementMenu);
             t.results->Emit({RewardedAdSourceType::LevelUnlock, ads::AdRewardedResultType::Skipped});
             t.results->Emit({RewardedAdSourceType::InGameHint});
             t.Menu(InGameMenu, AdvertisementMenu);
             t.results->Emit({RewardedAdSourceType::LevelUnlock});
         },
         {},
         {false}},
        {"8 and 9 end-of-level Home and Next, rate popup not due, then due",
         [](TemplateRequests& t) {
             // Four presses give two requests. While the rate popup is not due, Home and Next both
             // lead to the splash screen under the same key; once it is due, neither press asks a
             // key or raises a request.
             t.endGameHome->Press();
             t.endGameNext->Press();
             t.rate->due.SetValue(true);
             t.endGameHome->Press();
             t.endGameNext->Press();
         },
         {Keys::AdInterstitialEndGameToSplashEnabled, Keys::AdInterstitialEndGameToSplashEnabled},
         {true, true}},
        {"10 in-game Home",
         [](TemplateRequests& t) { t.inGameHome->Press(); },
         {Keys::AdInterstitialInGameToSplashEnabled},
         {true}},
        {"no filter: a request while the splash screen is current passes",
         [](TemplateRequests& t) {
             // The request comes out although the splash screen is already the current one, so
             // dropping a repeated screen is not the job of this stream.
             t.Menu(LoadingMenu, SplashMenu);
             t.bar->Emit(NavigationMenuButtonEnum::Home);
         },
         {Keys::AdInterstitialOptionsToSplashEnabled},
         {true}},
    });
}

// The same scheme for the requests that lead into the game. Several paths share a key, such as
// Play on the splash screen and a level chosen in the list.
TEST(TemplateScreenRequests, InGamePathsAskTheirOwnKeyUnderTheirConditions) {
    RunPaths<screens::IWantToDisplayInGameMenuStream>({
        {"1 splash Play",
         [](TemplateRequests& t) { t.splashPlay->PressedOverEntered(); },
         {Keys::AdInterstitialSplashToInGameEnabled},
         {true}},
        {"2 end-of-level Retry, rate popup not due, then due",
         [](TemplateRequests& t) {
             // The first press raises the request. After the flag is set the same button stays
             // silent, and the way into the game is then the closing of the rate popup, tested
             // further down.
             t.endGameRetry->Press();
             t.rate->due.SetValue(true);
             t.endGameRetry->Press();
         },
         {Keys::AdInterstitialEndGameToInGameRetryEnabled},
         {true}},
        {"3 pause Resume",
         [](TemplateRequests& t) { t.pauseResume->Press(); },
         {Keys::AdInterstitialPauseToInGameResumeEnabled},
         {true}},
        {"4 pause Retry",
         [](TemplateRequests& t) { t.pauseRetry->Press(); },
         {Keys::AdInterstitialPauseToInGameRetryEnabled},
         {true}},
        {"5 and 10 every rewarded result, a hint result twice, none asked",
         [](TemplateRequests& t) {
             // An unlock result raises one request and a hint result two, so these two events give
             // 1 + 2 = 3, none with an interstitial. Neither the error nor the skip holds them
             // back.
             t.results->Emit({RewardedAdSourceType::LevelUnlock, ads::AdRewardedResultType::Error});
             t.results->Emit({RewardedAdSourceType::InGameHint, ads::AdRewardedResultType::Skipped});
         },
         {},
         {false, false, false}},
        {"6 back key on the pause screen, under a popup too",
         [](TemplateRequests& t) {
             // Neither the unfinished transition nor the open popup stops this path, unlike the
             // back key in game, which a popup does stop.
             t.Menu(InGameMenu, PauseMenu, Changing);
             t.popups->Set(PopupType::ApplicationQuit, Phase::Opened);
             t.back->Emit();
         },
         {Keys::AdInterstitialPauseToInGameResumeEnabled},
         {true}},
        {"7 a chosen level: asked first, even for a level that asks for a video",
         [](TemplateRequests& t) {
             // Both taps ask the key, but the second level asks for a video itself, so its request
             // comes out without an interstitial. Asking before looking at the level is part of
             // what is checked.
             t.clicks->Tap(t.level, ClickedLevelIntent::LevelIsPlayable);
             t.clicks->Tap(t.adLevel, ClickedLevelIntent::LevelIsPlayable);
         },
         {Keys::AdInterstitialSplashToInGameEnabled, Keys::AdInterstitialSplashToInGameEnabled},
         {true, false}},
        {"7 taps of other intents choose no level",
         [](TemplateRequests& t) {
             // Only the playable intent starts a level; with these two, neither a key is asked nor
             // a request raised.
             t.clicks->Tap(t.level, ClickedLevelIntent::DisplayRewardedAd);
             t.clicks->Tap(t.level, ClickedLevelIntent::MustCompleteMoreLevels);
         },
         {},
         {}},
        {"8 and 9 the Retry and Next rate popups close, whatever the reason",
         [](TemplateRequests& t) {
             // Three popups close and three keys are asked, but the last one leads to the splash
             // screen, which leaves two in-game requests.
             t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameRetry, Reason::Back);
             t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameNext, Reason::Decline);
             t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameSplash, Reason::Accept);
         },
         {Keys::AdInterstitialEndGameToInGameRetryEnabled, Keys::AdInterstitialEndGameToInGameNextEnabled,
          Keys::AdInterstitialEndGameToSplashEnabled},
         {true, true}},
    });
}

// Covers the screens with few paths in one table.
TEST(TemplateScreenRequests, TheOtherScreensAndTheirKeys) {
    // Each case brings its own recording function, because the stream interface differs from case
    // to case and is a template argument.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Recorder<WantToDisplayMenuParameters>>(TemplateRequests&)> record;
        std::function<void(TemplateRequests&)> fire;
        std::vector<std::string_view> asked;
        std::vector<bool> requests;
    };
    const std::vector<Case> cases = {
        {"level screen: the splash Level-menu button",
         [](TemplateRequests& t) { return t.Requests<screens::IWantToDisplayLevelMenuStream>(); },
         [](TemplateRequests& t) {
             // The tap on a completed level is there to show that it asks no key and leads to no
             // level screen.
             t.splashLevelMenu->PressedOverEntered();
             t.clicks->Tap(t.level, ClickedLevelIntent::LevelIsCompleted);
         },
         {Keys::AdInterstitialSplashToLevelEnabled},
         {true}},
        {"options screen: the splash Option-menu button and the bar's Settings",
         [](TemplateRequests& t) { return t.Requests<screens::IWantToDisplayOptionMenuStream>(); },
         [](TemplateRequests& t) {
             // The two ways to the options screen share one key, so it is expected twice.
             t.splashOptionMenu->PressedOverEntered();
             t.bar->Emit(NavigationMenuButtonEnum::Settings);
         },
         {Keys::AdInterstitialSplashToOptionsEnabled, Keys::AdInterstitialSplashToOptionsEnabled},
         {true, true}},
        {"pause screen: the Pause button, and the back key in game with no popup",
         [](TemplateRequests& t) { return t.Requests<screens::IWantToDisplayPauseMenuStream>(); },
         [](TemplateRequests& t) {
             // Two keys are asked but only the button gives a pause request: on the pause screen
             // the back key leads into the game under the resume key.
             t.inGamePause->Press();
             t.Menu(SplashMenu, PauseMenu);
             t.back->Emit();  // raises an in-game request instead
         },
         {Keys::AdInterstitialInGameToPauseEnabled, Keys::AdInterstitialPauseToInGameResumeEnabled},
         {true}},
        {"achievements screen: the bar's Achievements, under the options key",
         [](TemplateRequests& t) { return t.Requests<screens::IWantToDisplayAchievementsMenuStream>(); },
         [](TemplateRequests& t) { t.bar->Emit(NavigationMenuButtonEnum::Achievements); },
         {Keys::AdInterstitialSplashToOptionsEnabled},
         {true}},
        {"advertisement screen: every video about to be shown, not asked",
         [](TemplateRequests& t) { return t.Requests<screens::IWantToDisplayAdvertisementMenuStream>(); },
         [](TemplateRequests& t) {
             // Both sources lead to the advertisement screen. No key is asked and the wish is
             // false, so no interstitial comes before a rewarded video.
             t.preparing->Emit(RewardedAdSourceType::LevelUnlock);
             t.preparing->Emit(RewardedAdSourceType::InGameHint);
         },
         {},
         {false, false}},
        {"end of level: as in the game",
         [](TemplateRequests& t) { return t.Requests<screens::IWantToDisplayEndGameMenuStream>(); },
         [](TemplateRequests& t) { t.endGameTrigger->Emit(); },
         {Keys::AdInterstitialInGameToEndGameEnabled},
         {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateRequests run;
        // Subscribes before the key list is cleared and the events are fired, the same order as in
        // RunPaths.
        auto requests = c.record(run);
        run.allowance->asked.clear();
        c.fire(run);
        EXPECT_EQ(run.allowance->asked, std::vector<std::string>(c.asked.begin(), c.asked.end()));
        std::vector<bool> wishes;
        for (const auto& request : requests->values)
            wishes.push_back(request.WantToDisplayInterstitial);
        EXPECT_EQ(wishes, c.requests);
    }
}

// One fixture is kept throughout, so the counts below add up from step to step.
TEST(TemplateScreenRequests, OneEventRaisesTwoRequestsWhereThePathsMeet) {
    TemplateRequests run;
    auto splash = run.Requests<screens::IWantToDisplaySplashMenuStream>();
    auto inGame = run.Requests<screens::IWantToDisplayInGameMenuStream>();
    auto pause = run.Requests<screens::IWantToDisplayPauseMenuStream>();

    // In game with the transition done and no popup, the state in which the back key has two
    // listeners.
    run.Menu(SplashMenu, InGameMenu);
    run.back->Emit();
    EXPECT_EQ(splash->values.size(), 1u) << "the back key in game asks for the splash screen";
    EXPECT_EQ(pause->values.size(), 1u) << "and for the pause screen";

    run.Menu(SplashMenu, AdvertisementMenu);
    // The unlock result, coming back to the splash screen, raises a splash request (the second)
    // and an in-game request (the first).
    run.results->Emit({RewardedAdSourceType::LevelUnlock});
    EXPECT_EQ(splash->values.size(), 2u);
    EXPECT_EQ(inGame->values.size(), 1u);

    // Next leads to the splash screen while the rate popup is not due, and to the game once its popup closed.
    run.endGameNext->Press();
    EXPECT_EQ(splash->values.size(), 3u);
    run.rate->due.SetValue(true);
    // This press adds nothing by itself. The in-game request, the second, comes only when the
    // popup closes, and the splash count stays at 3.
    run.endGameNext->Press();
    run.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameNext, Reason::Accept);
    EXPECT_EQ(splash->values.size(), 3u);
    EXPECT_EQ(inGame->values.size(), 2u);
}

// Both streams stand apart from the screen requests: one passes on the level that was chosen, the
// other signals that the application should quit.
TEST(TemplateScreenRequests, SelectedLevelsAndQuitRequests) {
    TemplateRequests run;
    Recorder<Level> selected(run.container.Resolve<screens::IWantToPlaySelectedLevelStream<LevelConfigData>>());
    Recorder<screens::WantToQuitApplicationSignal> quits(
        run.container.Resolve<rx::IObservable<screens::WantToQuitApplicationSignal>>());
    // Tapping the same level twice must give two entries, since a level may be played again;
    // repeated values are not filtered out.
    run.clicks->Tap(run.level, ClickedLevelIntent::LevelIsPlayable);
    run.clicks->Tap(run.level, ClickedLevelIntent::LevelIsPlayable);
    run.clicks->Tap(run.adLevel, ClickedLevelIntent::DisplayRewardedAd);
    run.clicks->Tap(run.adLevel, ClickedLevelIntent::LevelIsCompleted);
    EXPECT_EQ(selected.values, (std::vector<Level>{run.level, run.level}));

    // Quitting takes the right popup and the right reason together. Declining the quit popup and
    // accepting another one each meet only half of that.
    run.popups->OpenAndClose(PopupType::ApplicationQuit, Reason::Decline);
    run.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameSplash, Reason::Accept);
    EXPECT_TRUE(quits.values.empty());
    run.popups->OpenAndClose(PopupType::ApplicationQuit, Reason::Accept);
    EXPECT_EQ(quits.values.size(), 1u);
}

// An announced transition puts the same asset on the root that leaves and the root that enters, so
// both move together.
TEST(TemplateTransitionAnimators, EachPairSwapsBothRootsOfItsRowAndNoOther) {
    struct Case {
        MenuType from;
        MenuType to;
        // The roots expected to change, with their new asset; empty where the pair has no row of
        // its own.
        std::map<MenuType, std::string> swapped;
    };
    // The direction counts: splash to level swaps both roots to Fade, while level to splash leaves
    // them alone. Between the splash and options screens the asset changes with the direction,
    // LeftToRight going in and RightToLeft coming back.
    const std::vector<Case> cases = {
        {LoadingMenu, SplashMenu, {{SplashMenu, "Fade"}, {LoadingMenu, "Fade"}}},
        {OptionMenu, SplashMenu, {{SplashMenu, "RightToLeft"}, {OptionMenu, "RightToLeft"}}},
        {AchievementsMenu, SplashMenu, {{SplashMenu, "LeftToRight"}, {AchievementsMenu, "LeftToRight"}}},
        {SplashMenu, LevelMenu, {{LevelMenu, "Fade"}, {SplashMenu, "Fade"}}},
        {SplashMenu, OptionMenu, {{OptionMenu, "LeftToRight"}, {SplashMenu, "LeftToRight"}}},
        {AchievementsMenu, OptionMenu, {{OptionMenu, "LeftToRight"}, {AchievementsMenu, "LeftToRight"}}},
        {SplashMenu, InGameMenu, {{InGameMenu, "Fade"}, {SplashMenu, "Fade"}}},
        {LevelMenu, InGameMenu, {{InGameMenu, "Fade"}, {LevelMenu, "Fade"}}},
        {InGameMenu, EndGameMenu, {{EndGameMenu, "Fade"}, {InGameMenu, "Fade"}}},
        {SplashMenu, AchievementsMenu, {{AchievementsMenu, "RightToLeft"}, {SplashMenu, "RightToLeft"}}},
        {OptionMenu, AchievementsMenu, {{AchievementsMenu, "RightToLeft"}, {OptionMenu, "RightToLeft"}}},
        // Every other pair changes nothing, the pause screen's among them.
        {LevelMenu, SplashMenu, {}},
        {InGameMenu, SplashMenu, {}},
        {EndGameMenu, SplashMenu, {}},
        {InGameMenu, PauseMenu, {}},
        {PauseMenu, InGameMenu, {}},
        {EndGameMenu, InGameMenu, {}},
        {SplashMenu, AdvertisementMenu, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " to " + std::to_string(static_cast<int>(c.to)));
        // A swapped asset stays on its root, so reusing the fixture would let one case's result
        // hide or spoil the next.
        TemplateRequests run;
        // The announcement alone triggers the choice; the menu state is left untouched.
        run.announcements->Emit({c.from, c.to});
        // Goes through all eight roots, not just the two of the pair, so a swap on an uninvolved
        // screen fails as well.
        for (const auto& [screen, asset] : run.Assets()) {
            const auto expected = c.swapped.find(screen);
            // A root not listed for the pair must still hold the scene's own asset. For options to
            // splash, two roots hold RightToLeft and the other six ManualShowHideAC.
            EXPECT_EQ(asset, expected == c.swapped.end() ? "ManualShowHideAC" : expected->second)
                << static_cast<int>(screen);
        }
    }
}

}  // namespace
}  // namespace baselode
