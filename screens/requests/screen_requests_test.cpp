/*
 * Checks which trigger leads to which screen request, which interstitial key is asked on the way,
 * and which taps select a level or quit the game. RequestRun builds a container with the real
 * streams over hand-driven neighbours; a test starts it, attaches a recorder, fires buttons,
 * popups or signals, then compares what came out. RunPaths does this for tables of cases, with a
 * new run for each. The order matters: the bindings exist only after Start, and a recorder has to
 * be attached before the triggers whose requests it should see.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/requests/want_to_display_menu_streams.h"
#include "screens/requests/want_to_play_selected_level_stream.h"
#include "screens/requests/want_to_quit_application_stream.h"
#include "screens/testing/popup_world.h"
#include "screens/testing/transition_world.h"

namespace screens {
namespace {

using enum MenuType;
using levels::ClickedLevelIntent;
using Phase = PopupTransitionState;
using Reason = PopupClosingReason;
using testing::GameLevelPtr;
using testing::MakeStream;
using testing::Recorder;
using testing::SubjectStream;
using LevelData = levels::LevelConfigData;
namespace Keys = InterstitialKeys;

// The game's request streams over neighbours set by hand: the screen state, the popup state, the level flow's
// next and chosen levels and the ordering signal are stand-ins.
struct RequestRun {
    // Stays the first member: members are built in declaration order and destroyed in reverse, so
    // the engine scope exists before the scene objects and buttons created below and outlives
    // them.
    engine::testing::EngineScope engine;
    testing::PopupNeighbours world;
    std::shared_ptr<testing::FakePopupController<PopupType>> popups =
        std::make_shared<testing::FakePopupController<PopupType>>();
    std::shared_ptr<testing::FakeInterstitialAllowed> allowance = std::make_shared<testing::FakeInterstitialAllowed>();
    std::shared_ptr<testing::FakeLevelService<LevelData>> levelService =
        std::make_shared<testing::FakeLevelService<LevelData>>();
    std::shared_ptr<testing::FakeUnlockableLevels> unlocks = std::make_shared<testing::FakeUnlockableLevels>();
    std::shared_ptr<SubjectStream<IWantToPlayNextLevelStream<LevelData>>> nextLevels =
        MakeStream<IWantToPlayNextLevelStream<LevelData>>();
    std::shared_ptr<SubjectStream<IWantToPlaySelectedLevelStream<LevelData>>> selectedLevels =
        MakeStream<IWantToPlaySelectedLevelStream<LevelData>>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        MakeStream<gameplay::ILoadingCompletedStream>();
    std::shared_ptr<SubjectStream<IEndGameTriggerStream>> endGameTrigger = MakeStream<IEndGameTriggerStream>();
    std::shared_ptr<SubjectStream<INavigationMenuButtonClickedStream>> navigationClicks =
        MakeStream<INavigationMenuButtonClickedStream>();
    std::shared_ptr<testing::ReplayStream<ILevelFlowConnectedStream>> levelFlowConnected =
        std::make_shared<testing::ReplayStream<ILevelFlowConnectedStream>>();
    std::shared_ptr<ui::FeedbackButtonScript> pauseHome = testing::MakeFeedbackButton(std::string(PauseMenuHomeButton));
    // In-game Home and pause Retry are plain engine buttons, fired with Press and bound as
    // engine::Button. The feedback buttons around them are bound as IClickStream and fired with
    // PressedOverEntered.
    std::shared_ptr<engine::Button> inGameHome =
        engine::SceneObject::Create(std::string(InGameMenuHomeButton))->AddComponent<engine::Button>();
    std::shared_ptr<ui::FeedbackButtonScript> levelClose =
        testing::MakeFeedbackButton(std::string(LevelMenuCloseButton));
    std::shared_ptr<ui::FeedbackButtonScript> optionsClose =
        testing::MakeFeedbackButton(std::string(OptionsMenuCloseButton));
    std::shared_ptr<ui::FeedbackButtonScript> replay = testing::MakeFeedbackButton(std::string(LevelMenuReplayButton));
    std::shared_ptr<engine::Button> pauseRetry =
        engine::SceneObject::Create(std::string(PauseMenuRetryButton))->AddComponent<engine::Button>();
    std::shared_ptr<ui::FeedbackButtonScript> pauseResume =
        testing::MakeFeedbackButton(std::string(PauseMenuResumeButton));
    // Counts as not playable until a test sets levelService->playable["L1"], so cases that leave
    // the map alone exercise the branch for a level that cannot be played.
    GameLevelPtr level = testing::MakeLevel(1, "L1");
    // The level that needs a video. A request for it is expected to carry no interstitial and to
    // leave the allowance unasked, even with the switch on.
    GameLevelPtr adLevel =
        std::make_shared<data::LevelConfiguration<LevelData>>(2, "L2", "c1", LevelData{}, true, 0, false);
    di::Container container;

    // Resolves one request stream by its interface and records what it emits. Call it after Start,
    // which makes the bindings, and before firing the trigger under test.
    template <class TInterface>
    std::unique_ptr<Recorder<WantToDisplayMenuParameters>> Requests() {
        return std::make_unique<Recorder<WantToDisplayMenuParameters>>(container.Resolve<TInterface>());
    }

    // `realSelection`: the game's selected-level stream instead of the stand-in.
    void Start(bool realSelection = false) {
        world.Bind(container);
        // One object serves both interfaces, so a popup state set by a test is the same whether a
        // stream asks the controller or observes the states.
        container.Bind<IPopupController<PopupType>, rx::IObservable<PopupState<PopupType>>>().FromInstance(popups);
        container.Bind<ads::IInterstitialAllowedService>().FromInstance(allowance);
        container.Bind<levels::ILevelService<LevelData>>().FromInstance(levelService);
        container.Bind<levels::IUnlockableContentService<levels::UnlockableLevel>>().FromInstance(unlocks);
        container.Bind<IWantToPlayNextLevelStream<LevelData>>().FromInstance(nextLevels);
        if (!realSelection)
            container.Bind<IWantToPlaySelectedLevelStream<LevelData>>().FromInstance(selectedLevels);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        container.Bind<IEndGameTriggerStream>().FromInstance(endGameTrigger);
        container.Bind<INavigationMenuButtonClickedStream>().FromInstance(navigationClicks);
        container.Bind<ILevelFlowConnectedStream>().FromInstance(levelFlowConnected);
        // Several buttons share one interface, so the identifier is what tells them apart. It must
        // be the same constant that the streams resolve with.
        container.Bind<ui::IClickStream>().FromInstance(pauseHome).WithId(std::string(PauseMenuHomeButton));
        container.Bind<engine::Button>().FromInstance(inGameHome).WithId(std::string(InGameMenuHomeButton));
        container.Bind<ui::IClickStream>().FromInstance(levelClose).WithId(std::string(LevelMenuCloseButton));
        container.Bind<ui::IClickStream>().FromInstance(optionsClose).WithId(std::string(OptionsMenuCloseButton));
        container.Bind<ui::IClickStream>().FromInstance(replay).WithId(std::string(LevelMenuReplayButton));
        container.Bind<engine::Button>().FromInstance(pauseRetry).WithId(std::string(PauseMenuRetryButton));
        container.Bind<ui::IClickStream>().FromInstance(pauseResume).WithId(std::string(PauseMenuResumeButton));
        using Bind = framework::DiContainerExtensions;
        Bind::BindStream<WantToDisplaySplashMenuStream<LevelData>>(container);
        Bind::BindStream<WantToDisplayLevelMenuStream<LevelData>>(container);
        Bind::BindStream<WantToDisplayOptionMenuStream>(container);
        Bind::BindStream<WantToDisplayInGameMenuStream<LevelData>>(container);
        Bind::BindStream<WantToDisplayPauseMenuStream>(container);
        Bind::BindStream<WantToDisplayEndGameMenuStream>(container);
        Bind::BindStream<WantToDisplayAdvertisementMenuStream>(container);
        Bind::BindStream<WantToDisplayAchievementsMenuStream>(container);
        if (realSelection)
            Bind::BindStream<WantToPlaySelectedLevelStream<LevelData>>(container);
        Bind::BindStream<WantToQuitApplicationStream>(container);
        container.Start();
        // Sent once the container has started, so whatever a test does before calling Start, such
        // as unlocking a level, comes before this signal.
        levelFlowConnected->Emit(rx::Unit{});
    }

    // Makes a screen current with the splash screen as the one before it, by default with the
    // transition finished. A case that needs another previous screen calls world.menu->Set itself.
    void Menu(MenuType current, TransitionState phase = TransitionState::Done) {
        world.menu->Set(SplashMenu, current, phase);
    }
    void AllSwitchesOn() {
        // Lists all fourteen keys. A new key has to be added here too, because RunPaths expects an
        // interstitial on each request and a key left out would stay off.
        for (auto key : {Keys::LoadingToSplashNext, Keys::PauseToSplash, Keys::OptionsToSplash, Keys::EndGameToSplash,
                         Keys::InGameToSplashNext, Keys::LevelsToSplashNext, Keys::EndGameToInGameRetry,
                         Keys::EndGameToInGameNext, Keys::PauseToInGameResume, Keys::PauseToInGameRetry,
                         Keys::SplashToInGame, Keys::InGameToEndGameNext, Keys::SplashToLevel, Keys::SplashToOptions})
            allowance->switches[std::string(key)] = true;
    }
};

struct PathCase {
    const char* name;
    // Runs after the streams are started, the switches are on and the recorder is attached, so it
    // contains only the setup and triggers of its own case.
    std::function<void(RequestRun&)> fire;
    // The keys asked, in order, and how many requests came out.
    std::vector<std::string_view> asked;
    // Kept apart from the number of keys asked because the two can differ: the final splash filter
    // case asks two keys and yields no request.
    std::size_t requests;
};

// The streams share the allowance; `ownKeys` are those of the stream under test (the key sets do not meet).
template <class TInterface>
void RunPaths(const std::vector<std::string_view>& ownKeys, const std::vector<PathCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so a remembered tap, next level, popup state or asked key
        // cannot leak from one case into the next.
        RequestRun run;
        run.Start();
        run.AllSwitchesOn();
        auto requests = run.Requests<TInterface>();
        c.fire(run);
        std::vector<std::string> asked;
        // Keeps order and repeats but drops keys of other streams. A playable next level, for
        // example, belongs to the in-game stream, and its key must not count against a splash case
        // that expects none.
        for (const auto& key : run.allowance->asked)
            if (std::find(ownKeys.begin(), ownKeys.end(), key) != ownKeys.end())
                asked.push_back(key);
        EXPECT_EQ(asked, std::vector<std::string>(c.asked.begin(), c.asked.end()));
        // A wrong count returns from RunPaths, so the remaining cases of this table are skipped,
        // while the calling test goes on with its next statement.
        ASSERT_EQ(requests->values.size(), c.requests);
        for (const auto& request : requests->values)
            EXPECT_TRUE(request.WantToDisplayInterstitial) << "every switch is on and the pacing allows";
    }
}

// The number in a case name is the path it covers; a number that appears twice has one case that
// fires and one that stays silent. Paths 3 and 7 share the options key, and paths 4, 5, 6 and 8
// share the end-of-level key, so the request count matters as much as the key.
TEST(ScreenRequests, SplashPathsAskTheirOwnKeyUnderTheirConditions) {
    RunPaths<IWantToDisplaySplashMenuStream>(
        {Keys::LoadingToSplashNext, Keys::PauseToSplash, Keys::OptionsToSplash, Keys::EndGameToSplash,
         Keys::InGameToSplashNext, Keys::LevelsToSplashNext},
        {
            {"1 loading completed", [](RequestRun& t) { t.loadingCompleted->Emit(); }, {Keys::LoadingToSplashNext}, 1},
            {"2 pause Home", [](RequestRun& t) { t.pauseHome->PressedOverEntered(); }, {Keys::PauseToSplash}, 1},
            {"3 back key on the options, level and in-game screens, any phase",
             [](RequestRun& t) {
                 // The screen current at the moment of the back key decides. The level screen is
                 // set halfway through a transition to show that the phase plays no part, and all
                 // three presses ask the options key.
                 t.Menu(OptionMenu);
                 t.world.back->Emit();
                 t.Menu(LevelMenu, TransitionState::Closing | TransitionState::Opening);
                 t.world.back->Emit();
                 t.Menu(InGameMenu);
                 t.world.back->Emit();
             },
             {Keys::OptionsToSplash, Keys::OptionsToSplash, Keys::OptionsToSplash},
             3},
            {"3 back key under a popup, on the end-of-level screen, on the pause screen",
             [](RequestRun& t) {
                 // A popup that is still closing already blocks the back key. It is then set to
                 // Closed, so the two later presses can be refused only because of the current
                 // screen.
                 t.Menu(OptionMenu);
                 t.popups->Set(PopupType::SocialLoginError, Phase::Closing);
                 t.world.back->Emit();
                 t.popups->Set(PopupType::SocialLoginError, Phase::Closed);
                 t.Menu(EndGameMenu);
                 t.world.back->Emit();
                 t.Menu(PauseMenu);
                 t.world.back->Emit();
             },
             {},
             0},
            {"4 the Home rate popup closes, whatever the reason",
             [](RequestRun& t) {
                 // Neither a next level nor a due rate popup is set up, because this path depends
                 // on the popup closing alone. Two closings with opposite reasons give two
                 // requests.
                 t.Menu(EndGameMenu);
                 t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameSplash, Reason::Decline);
                 t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameSplash, Reason::Accept);
             },
             {Keys::EndGameToSplash, Keys::EndGameToSplash},
             2},
            {"5 the Next rate popup closes after a level that is not playable",
             [](RequestRun& t) {
                 t.Menu(EndGameMenu);
                 // With the rate popup due, the next level itself asks for nothing (path 6 is held
                 // back) and is only remembered. The single request therefore comes from the popup
                 // closing.
                 t.world.rate->due.SetValue(true);
                 t.nextLevels->Emit(t.level);
                 t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameNext, Reason::Back);
             },
             {Keys::EndGameToSplash},
             1},
            {"5 the Next rate popup closes after a playable level, or before any next level",
             [](RequestRun& t) {
                 // The first closing has no next level to judge and yields nothing. The second
                 // follows L1 marked as playable, which is the in-game stream's path 8, so the
                 // splash stream stays silent again.
                 t.Menu(EndGameMenu);
                 t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameNext, Reason::Close);
                 t.levelService->playable["L1"] = true;
                 t.world.rate->due.SetValue(true);
                 t.nextLevels->Emit(t.level);
                 t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameNext, Reason::Close);
             },
             {},
             0},
            {"6 a next level that is not playable, rate popup not due",
             [](RequestRun& t) {
                 t.Menu(EndGameMenu);
                 t.nextLevels->Emit(t.level);
             },
             {Keys::EndGameToSplash},
             1},
            {"6 a next level with the rate popup due, or playable",
             [](RequestRun& t) {
                 // Each emission fails one condition alone: first L1 is not playable but the rate
                 // popup is due, then the popup is not due but L1 is playable. Either is enough to
                 // stop the request.
                 t.Menu(EndGameMenu);
                 t.world.rate->due.SetValue(true);
                 t.nextLevels->Emit(t.level);
                 t.world.rate->due.SetValue(false);
                 t.levelService->playable["L1"] = true;
                 t.nextLevels->Emit(t.level);
             },
             {},
             0},
            {"7 options Close",
             [](RequestRun& t) { t.optionsClose->PressedOverEntered(); },
             {Keys::OptionsToSplash},
             1},
            {"8 the end-of-level panel hidden, rate popup not due, then due",
             [](RequestRun& t) {
                 // The due flag is read at each signal: the first hide finds it false and gives
                 // the one request, the second finds it true and gives none.
                 t.Menu(EndGameMenu);
                 t.world.endGameDispatcher->BaseLayerEndGameHideExitSubject.OnNext();
                 t.world.rate->due.SetValue(true);
                 t.world.endGameDispatcher->BaseLayerEndGameHideExitSubject.OnNext();
             },
             {Keys::EndGameToSplash},
             1},
            {"9 in-game Home", [](RequestRun& t) { t.inGameHome->Press(); }, {Keys::InGameToSplashNext}, 1},
            {"10 level Close",
             [](RequestRun& t) { t.levelClose->PressedOverEntered(); },
             {Keys::LevelsToSplashNext},
             1},
            {"final filter: asked, then dropped while the splash screen is current, in any phase",
             [](RequestRun& t) {
                 // The filter comes after the key is asked, so the two clicks leave two asked keys
                 // but no request. One click falls in mid-transition and one after it, as the
                 // splash screen counts as current in both.
                 t.Menu(SplashMenu, TransitionState::Closing | TransitionState::Opening);
                 t.levelClose->PressedOverEntered();
                 t.Menu(SplashMenu);
                 t.optionsClose->PressedOverEntered();
             },
             {Keys::LevelsToSplashNext, Keys::OptionsToSplash},
             0},
        });
}

TEST(ScreenRequests, InGamePathsAskTheirOwnKeyUnderTheirConditions) {
    RunPaths<IWantToDisplayInGameMenuStream>(
        {Keys::EndGameToInGameRetry, Keys::EndGameToInGameNext, Keys::PauseToInGameResume, Keys::PauseToInGameRetry,
         Keys::SplashToInGame},
        {
            {"1 end-of-level Retry, rate popup not due, then due",
             [](RequestRun& t) {
                 // Two presses, one request: the flag is read at the press, and once the rate
                 // popup is due the Retry button has to wait for that popup to close (path 7).
                 t.world.endGameRetryButton->Press();
                 t.world.rate->due.SetValue(true);
                 t.world.endGameRetryButton->Press();
             },
             {Keys::EndGameToInGameRetry},
             1},
            {"2 pause Resume",
             [](RequestRun& t) { t.pauseResume->PressedOverEntered(); },
             {Keys::PauseToInGameResume},
             1},
            {"3 pause Retry", [](RequestRun& t) { t.pauseRetry->Press(); }, {Keys::PauseToInGameRetry}, 1},
            {"4 back key on the pause screen whatever the popup, not elsewhere",
             [](RequestRun& t) {
                 // Unlike the splash paths for the back key, this one works with a popup open and
                 // during a transition. The second press leaves the popup as it is and changes
                 // only the screen, so the screen is what refuses it.
                 t.Menu(PauseMenu, TransitionState::Closing | TransitionState::Opening);
                 t.popups->Set(PopupType::SocialLoginError, Phase::Opened);
                 t.world.back->Emit();
                 t.Menu(InGameMenu);
                 t.world.back->Emit();
             },
             {Keys::PauseToInGameResume},
             1},
            {"5 a chosen level", [](RequestRun& t) { t.selectedLevels->Emit(t.level); }, {Keys::SplashToInGame}, 1},
            {"6 a playable next level, rate popup not due: the retry key",
             [](RequestRun& t) {
                 // Going straight to a playable next level asks the retry key. EndGameToInGameNext
                 // is asked only when the Next rate popup has closed in between, as in path 8.
                 t.levelService->playable["L1"] = true;
                 t.nextLevels->Emit(t.level);
             },
             {Keys::EndGameToInGameRetry},
             1},
            {"6 a next level not playable, or with the rate popup due",
             [](RequestRun& t) {
                 // The first emission is refused because L1 is not playable yet, the second
                 // because the rate popup is due although L1 is now playable.
                 t.nextLevels->Emit(t.level);
                 t.levelService->playable["L1"] = true;
                 t.world.rate->due.SetValue(true);
                 t.nextLevels->Emit(t.level);
             },
             {},
             0},
            {"7 the Retry rate popup closes, whatever the reason",
             [](RequestRun& t) { t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameRetry, Reason::Back); },
             {Keys::EndGameToInGameRetry},
             1},
            {"8 the Next rate popup closes after a playable level",
             [](RequestRun& t) {
                 // Due is set first so that the next level does not already make a request through
                 // path 6. The popup closing then gives the only one, even with a reason that is
                 // not the user's.
                 t.world.rate->due.SetValue(true);
                 t.levelService->playable["L1"] = true;
                 t.nextLevels->Emit(t.level);
                 t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameNext, Reason::NotClosedByUser);
             },
             {Keys::EndGameToInGameNext},
             1},
            {"8 before any next level",
             [](RequestRun& t) { t.popups->OpenAndClose(PopupType::RateApplicationAfterEndGameNext, Reason::Accept); },
             {},
             0},
        });
}

TEST(ScreenRequests, TheOtherScreensAskTheirKeyOrNothing) {
    RunPaths<IWantToDisplayEndGameMenuStream>({Keys::InGameToEndGameNext},
                                              {
                                                  {"end of a level, twice",
                                                   [](RequestRun& t) {
                                                       // Two triggers in a row must give two requests:
                                                       // repeated ends of a level are not merged into one.
                                                       t.endGameTrigger->Emit();
                                                       t.endGameTrigger->Emit();
                                                   },
                                                   {Keys::InGameToEndGameNext, Keys::InGameToEndGameNext},
                                                   2},
                                              });
    RunPaths<IWantToDisplayLevelMenuStream>(
        {Keys::SplashToLevel},
        {
            {"taps by intent: only a completed level asks for the level screen",
             [](RequestRun& t) {
                 // Seven taps on the same level, two of them on a completed one, give two
                 // requests. The repeat at the end shows that an equal tap is not swallowed after
                 // other intents.
                 for (auto intent : {ClickedLevelIntent::LevelIsPlayable, ClickedLevelIntent::DisplayRewardedAd,
                                     ClickedLevelIntent::MustCompleteMoreLevels, ClickedLevelIntent::LevelIsCompleted,
                                     ClickedLevelIntent::LevelJustUnlocked, ClickedLevelIntent::MustBeDownloaded,
                                     ClickedLevelIntent::LevelIsCompleted})
                     t.world.clicks->Tap(t.level, intent);
             },
             {Keys::SplashToLevel, Keys::SplashToLevel},
             2},
        });
    RunPaths<IWantToDisplayOptionMenuStream>(
        {Keys::SplashToOptions},
        {
            {"navigation clicks: only Settings",
             [](RequestRun& t) {
                 for (auto button : {NavigationMenuButtonEnum::Home, NavigationMenuButtonEnum::Settings,
                                     NavigationMenuButtonEnum::Missions})
                     t.navigationClicks->Emit(button);
             },
             {Keys::SplashToOptions},
             1},
        });
}

// Every source of every path fired once: nothing reaches the pause, achievements and advertisement screens.
void FireEverything(RequestRun& t) {
    t.loadingCompleted->Emit();
    // Puts the pause screen in place first so that the back key that follows has a path to fire,
    // the one that resumes the level.
    t.Menu(PauseMenu);
    t.world.back->Emit();
    t.pauseHome->PressedOverEntered();
    t.pauseResume->PressedOverEntered();
    t.pauseRetry->Press();
    t.inGameHome->Press();
    t.world.endGameRetryButton->Press();
    t.nextLevels->Emit(t.level);
    t.selectedLevels->Emit(t.level);
    t.endGameTrigger->Emit();
    t.navigationClicks->Emit(NavigationMenuButtonEnum::Settings);
    t.world.clicks->Tap(t.level, ClickedLevelIntent::LevelIsCompleted);
}

// The switches stay off here, which does not weaken the check: a switch decides only whether a
// request carries an interstitial, and the request itself is still sent, as the next test shows.
TEST(ScreenRequests, ThePauseAchievementsAndAdvertisementScreensAreNeverRequested) {
    RequestRun run;
    run.Start();
    auto pause = run.Requests<IWantToDisplayPauseMenuStream>();
    auto achievements = run.Requests<IWantToDisplayAchievementsMenuStream>();
    auto advertisement = run.Requests<IWantToDisplayAdvertisementMenuStream>();
    FireEverything(run);
    EXPECT_TRUE(pause->values.empty());
    EXPECT_TRUE(achievements->values.empty());
    EXPECT_TRUE(advertisement->values.empty());
}

// Traces four chosen levels. L1 with the switch off is asked about but makes no attempt; L2 needs
// a video and is not asked about; L1 with the switch on is the first attempt and gets the
// interstitial; L1 with pacing closed is the second attempt and is refused. That makes three
// questions and two attempts.
TEST(ScreenRequests, ASwitchOffOrAnAdLevelGivesNoInterstitialAndCountsNoAttempt) {
    RequestRun run;
    run.Start();
    auto inGame = run.Requests<IWantToDisplayInGameMenuStream>();
    run.selectedLevels->Emit(run.level);  // "ad_interstitial_splash_to_ingame_enabled" is off here
    run.allowance->switches[std::string(Keys::SplashToInGame)] = true;
    run.selectedLevels->Emit(run.adLevel);
    run.selectedLevels->Emit(run.level);
    run.allowance->pacingAllows = false;
    run.selectedLevels->Emit(run.level);
    // A refused interstitial never costs the player the screen change, so all four requests
    // arrive. The assertion stops the test before the indexing below if one does not.
    ASSERT_EQ(inGame->values.size(), 4u);
    EXPECT_FALSE(inGame->values[0].WantToDisplayInterstitial);
    EXPECT_FALSE(inGame->values[1].WantToDisplayInterstitial);
    EXPECT_TRUE(inGame->values[2].WantToDisplayInterstitial);
    EXPECT_FALSE(inGame->values[3].WantToDisplayInterstitial);
    EXPECT_EQ(run.allowance->asked.size(), 3u) << "the level that needs a video is not asked about";
    EXPECT_EQ(run.allowance->attempts, 2) << "an attempt only where the switch is on";
}

// Runs with the real selected-level stream and records the levels it emits. A tap is remembered
// along with its intent, so a later replay click, unlock or popup closing can select the level of
// that tap.
TEST(LevelSelection, TheFourPathsSelectTheLevelOfTheirTap) {
    struct Case {
        const char* name;
        std::function<void(RequestRun&)> fire;
        std::vector<std::string> selected;
    };
    const std::vector<Case> cases = {
        {"taps: only a playable level is selected, each time",
         [](RequestRun& t) {
             // Six taps, two of them with a playable level, give L1 twice. The other intents
             // select nothing by themselves and only prepare one of the paths below, or none.
             for (auto intent : {ClickedLevelIntent::LevelIsPlayable, ClickedLevelIntent::DisplayRewardedAd,
                                 ClickedLevelIntent::MustCompleteMoreLevels, ClickedLevelIntent::LevelIsCompleted,
                                 ClickedLevelIntent::MustBeDownloaded, ClickedLevelIntent::LevelIsPlayable})
                 t.world.clicks->Tap(t.level, intent);
         },
         {"L1", "L1"}},
        {"Replay: the first click per opening of the level screen",
         [](RequestRun& t) {
             // Selects nothing yet; it supplies the level that the Replay button will start.
             t.world.clicks->Tap(t.level, ClickedLevelIntent::LevelIsCompleted);
             // Five clicks give two selections. The click during opening is ignored, the first
             // after it selects L1 and the second is spent. The click while the screen is leaving
             // is ignored as well, and opening the screen again allows one more.
             t.Menu(LevelMenu, TransitionState::Closing | TransitionState::Opening);
             t.replay->PressedOverEntered();  // still opening
             t.Menu(LevelMenu);
             t.replay->PressedOverEntered();
             t.replay->PressedOverEntered();
             t.world.menu->Set(LevelMenu, SplashMenu, TransitionState::Closing | TransitionState::Opening);
             t.replay->PressedOverEntered();
             t.Menu(LevelMenu);
             t.replay->PressedOverEntered();
         },
         {"L1", "L1"}},
        {"a rewarded unlock after a tap that asked for a video",
         [](RequestRun& t) {
             // The tap alone selects nothing. The level is emitted once an unlock with the
             // rewarded source follows it.
             t.world.clicks->Tap(t.adLevel, ClickedLevelIntent::DisplayRewardedAd);
             t.unlocks->UnlockContent("L2", levels::UnlockSource::RewardedAd);
         },
         {"L2"}},
        {"an unlock of another source, or after another tap",
         [](RequestRun& t) {
             // The first unlock follows the right tap but has the wrong source. The second has the
             // right source, but the latest tap no longer asked for a video, so the earlier one
             // does not count.
             t.world.clicks->Tap(t.adLevel, ClickedLevelIntent::DisplayRewardedAd);
             t.unlocks->UnlockContent("L5", levels::UnlockSource::CompletedLevels);
             t.world.clicks->Tap(t.level, ClickedLevelIntent::MustCompleteMoreLevels);
             t.unlocks->UnlockContent("L6", levels::UnlockSource::RewardedAd);
         },
         {}},
        {"the download popup closes with Accept, and only then",
         [](RequestRun& t) {
             t.world.clicks->Tap(t.level, ClickedLevelIntent::MustBeDownloaded);
             // Accept comes last on purpose: the four other reasons must select nothing and must
             // also leave the tap in place, so that the final closing can still select L1.
             for (auto reason : {Reason::Decline, Reason::Close, Reason::Back, Reason::NotClosedByUser, Reason::Accept})
                 t.popups->OpenAndClose(PopupType::DownloadAssetBundle, reason);
             // The same reason on another popup must not select the level a second time.
             t.popups->OpenAndClose(PopupType::ApplicationQuit, Reason::Accept);
         },
         {"L1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestRun run;
        run.Start(true);
        Recorder<GameLevelPtr> selected(run.container.Resolve<IWantToPlaySelectedLevelStream<LevelData>>());
        c.fire(run);
        // Compares identifiers rather than pointers, so that a failure prints readable level names
        // in the order they were selected.
        std::vector<std::string> ids;
        for (const auto& level : selected.values)
            ids.push_back(level->Id());
        EXPECT_EQ(ids, c.selected);
    }
}

TEST(LevelSelection, TheUnlockHeldWhenTheStreamConnectsSelectsNothing) {
    RequestRun run;
    // Done before Start, so this unlock is already held by the service when the stream connects.
    // It must be taken as old state, not as a new reward.
    run.unlocks->UnlockContent("L2", levels::UnlockSource::RewardedAd);
    run.world.clicks->Tap(run.adLevel, ClickedLevelIntent::DisplayRewardedAd);
    run.Start(true);
    Recorder<GameLevelPtr> selected(run.container.Resolve<IWantToPlaySelectedLevelStream<LevelData>>());
    EXPECT_TRUE(selected.values.empty());
    // One selection now proves that the tap made before Start was seen, so the silence above came
    // from skipping the held unlock. The unlocked L3 differs from the tapped L2, so the
    // identifiers need not match.
    run.unlocks->UnlockContent("L3", levels::UnlockSource::RewardedAd);
    EXPECT_EQ(selected.values.size(), 1u);
}

TEST(QuitRequest, OnlyTheQuitPopupClosingWithAcceptQuits) {
    RequestRun run;
    run.Start(true);
    Recorder<WantToQuitApplicationSignal> quits(run.container.Resolve<rx::IObservable<WantToQuitApplicationSignal>>());
    // These closings and the accepted download popup below each meet only half of the condition,
    // the right popup or the right reason, so nothing may be recorded.
    for (auto reason : {Reason::Decline, Reason::Close, Reason::Back, Reason::NotClosedByUser})
        run.popups->OpenAndClose(PopupType::ApplicationQuit, reason);
    run.popups->OpenAndClose(PopupType::DownloadAssetBundle, Reason::Accept);
    EXPECT_TRUE(quits.values.empty());
    // The accepted closing is made with the in-game screen current, so quitting is not tied to the
    // splash screen.
    run.Menu(InGameMenu);
    run.popups->OpenAndClose(PopupType::ApplicationQuit, Reason::Accept);
    EXPECT_EQ(quits.values.size(), 1u);
}

}  // namespace
}  // namespace screens
