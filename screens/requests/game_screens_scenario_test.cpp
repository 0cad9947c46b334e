/*
 * Drives the game's screens, popups and level loading together through taps, buttons, the back key
 * and ad results, then checks which screen is current, which popup was last asked for and which
 * levels were loaded. Each case starts from a fresh world already standing on the splash screen.
 * Animations do not end by themselves: a test must finish a screen's opening or play the popup
 * before input that needs a settled state has an effect. Leaving those calls out is how a case
 * looks at a transition halfway.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/game_screens_world.h"

namespace screens {
namespace {

using enum MenuType;
using levels::ClickedLevelIntent;
using Phase = PopupTransitionState;
using testing::GameLoaded;
using testing::GameSave;
using testing::Recorder;
namespace Keys = InterstitialKeys;

// Both flags are set while one screen leaves and the next enters. Cases that stop before
// FinishOpening() expect this value.
constexpr TransitionState Changing = TransitionState::Closing | TransitionState::Opening;

// The game's screens from the loading screen to the splash screen, with a save and a ring of three levels.
struct Road {
    // Declared first, so it is built before the world and destroyed after it.
    engine::testing::EngineScope engine;
    testing::GameScreensWorld world;
    // Index 0 is L1, 1 is L2 and 2 is L3.
    std::vector<testing::GameLevelPtr> levels = testing::MakeLevelRing({"L1", "L2", "L3"});
    // A pointer, because the recorder needs a stream from the container and is made only after
    // world.Start().
    std::unique_ptr<Recorder<GameLoaded>> loads;

    // The recorder is attached before the save arrives and before any screen moves, so an early
    // load would be seen too. The steps then follow the start of the game: save, loading screen
    // open, loading done, splash screen open and settled.
    Road() {
        world.Start();
        loads = std::make_unique<Recorder<GameLoaded>>(
            world.transition.container.Resolve<ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>>());
        world.transition.saves->Emit(GameSave::CreateDefault());
        world.transition.FinishOpening(LoadingMenu);
        world.loadingCompleted->Emit();
        world.transition.FinishOpening(SplashMenu);
    }

    // In load order with repeats kept, so a retry of L1 shows as L1, L1.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> ids;
        for (const auto& loaded : loads->values)
            ids.push_back(loaded.LevelConfiguration->Id());
        return ids;
    }
    // The test supplies the intent; it is not worked out from the level's own state.
    void Tap(int level, ClickedLevelIntent intent) { world.neighbours.clicks->Tap(levels[level], intent); }
    // Moves the loop on by two frames, which matters to a test that counts frames. With the key
    // released again, the next call is a new press.
    void Back() {
        engine::InputFeeder::PressKey(engine::KeyCode::Escape);
        engine.Step(2);  // down, then up again
    }
    // The popup's pending trigger played to its end.
    void PlayPopup() { world.PlayPopup(); }
};

// Each row acts on a fresh splash screen and names the screen, phase, popup and loads expected
// right afterwards.
TEST(GameScreensScenario, ATapOnALevelSelectsAndTransitionsByItsIntent) {
    struct Case {
        const char* name;
        std::function<void(Road&)> act;
        MenuType screen;
        TransitionState phase;
        PopupType popup;
        std::vector<std::string> loaded;
    };
    const std::vector<Case> cases = {
        {"a playable level: the game screen opens and loads it",
         [](Road& r) { r.Tap(0, ClickedLevelIntent::LevelIsPlayable); },
         InGameMenu,
         Changing,
         PopupType{},
         {"L1"}},
        {"a playable level behind an interstitial that completes",
         [](Road& r) {
             // Sets up the interstitial with an allowance for this screen change and a ready ad.
             // The first case sets neither and opens the game screen directly.
             r.world.allowance->switches[std::string(Keys::SplashToInGame)] = true;
             r.world.transition.ads->ready.SetValue(true);
             r.Tap(1, ClickedLevelIntent::LevelIsPlayable);
             EXPECT_EQ(r.world.State().TransitionState, TransitionState::TryingToShowInterstitial);
             EXPECT_TRUE(r.Loaded().empty()) << "the level loads when the game screen starts opening";
             // The end of the ad is what starts the opening, and L2 loads with it.
             r.world.transition.ads->Finish(ads::AdInterstitialResultType::Completed);
         },
         InGameMenu,
         Changing,
         PopupType{},
         {"L2"}},
        {"a playable level behind an interstitial that fails",
         [](Road& r) {
             r.world.allowance->switches[std::string(Keys::SplashToInGame)] = true;
             r.world.transition.ads->ready.SetValue(true);
             r.Tap(1, ClickedLevelIntent::LevelIsPlayable);
             // A failed ad must not hold the player back: the expected outcome is the same as for
             // a completed one.
             r.world.transition.ads->Finish(ads::AdInterstitialResultType::Error);
         },
         InGameMenu,
         Changing,
         PopupType{},
         {"L2"}},
        {"a completed level: the level screen, then its Replay button",
         [](Road& r) {
             // A completed level is not loaded by the tap; the load of L3 comes with Replay.
             r.Tap(2, ClickedLevelIntent::LevelIsCompleted);
             EXPECT_EQ(r.world.State().Current, LevelMenu);
             r.world.transition.FinishOpening(LevelMenu);
             r.world.replay->PressedOverEntered();
             auto& splash = r.world.transition.Root(SplashMenu);
             // Three screens are involved: the level screen is current, the splash screen is still
             // beneath it, and the game screen comes in. The splash screen carries the visible
             // fade while the game screen gets the controller named Nothing.
             EXPECT_EQ(splash.animator->Controller()->Name(), "Fade");
             EXPECT_EQ(r.world.transition.Root(InGameMenu).animator->Controller()->Name(), "Nothing");
             EXPECT_EQ(splash.PendingTriggers(), "Hide") << "the splash screen leaves under the level screen";
         },
         InGameMenu,
         Changing,
         PopupType{},
         {"L3"}},
        {"a level that needs more levels: its notice, no screen change",
         [](Road& r) { r.Tap(2, ClickedLevelIntent::MustCompleteMoreLevels); },
         SplashMenu,
         TransitionState::Done,
         PopupType::MustCompleteMoreLevels,
         {}},
        {"a level to download: the download popup, then the game once it completes",
         [](Road& r) {
             r.Tap(0, ClickedLevelIntent::MustBeDownloaded);
             EXPECT_EQ(r.world.Popup().CustomInfo, PopupType::DownloadAssetBundle);
             // The popup must be Opened before the download ends, since a hide request that comes
             // earlier is dropped. The second PlayPopup() plays the closing that Completed has
             // asked for.
             r.PlayPopup();
             r.world.neighbours.download->Set(levels::DownloadState::Completed);
             r.PlayPopup();
         },
         InGameMenu,
         Changing,
         PopupType::DownloadAssetBundle,
         {"L1"}},
        {"a level that needs a video, frictionless: nothing until the video has unlocked it",
         [](Road& r) {
             // No offer appears, as the expected PopupType{} shows; the unlock with source
             // RewardedAd is what opens the game with L2.
             r.Tap(1, ClickedLevelIntent::DisplayRewardedAd);
             EXPECT_EQ(r.world.State().Current, SplashMenu);
             r.world.unlocks->UnlockContent("L2", levels::UnlockSource::RewardedAd);
         },
         InGameMenu,
         Changing,
         PopupType{},
         {"L2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Road road;
        c.act(road);
        EXPECT_EQ(road.world.State().Current, c.screen);
        EXPECT_EQ(road.world.State().TransitionState, c.phase);
        // The kind outlasts its popup: the download case expects DownloadAssetBundle although that
        // popup has closed by now. PopupType{} means that none was requested.
        EXPECT_EQ(road.world.Popup().CustomInfo, c.popup);
        EXPECT_EQ(road.Loaded(), c.loaded);
    }
}

// Each row first brings its screen to rest, then presses the key once.
TEST(GameScreensScenario, TheBackKeyOnEachScreen) {
    struct Case {
        const char* name;
        std::function<void(Road&)> reach;
        MenuType screen;
        MenuType after;
        PopupType popup;
    };
    const std::vector<Case> cases = {
        {"splash: the quit popup", [](Road&) {}, SplashMenu, SplashMenu, PopupType::ApplicationQuit},
        {"options: the splash screen",
         [](Road& r) {
             r.world.navigationClicks->Emit(NavigationMenuButtonEnum::Settings);
             r.world.transition.FinishOpening(OptionMenu);
         },
         OptionMenu, SplashMenu, PopupType{}},
        {"level screen: the splash screen",
         [](Road& r) {
             r.Tap(0, ClickedLevelIntent::LevelIsCompleted);
             r.world.transition.FinishOpening(LevelMenu);
         },
         LevelMenu, SplashMenu, PopupType{}},
        {"game screen: the splash screen",
         [](Road& r) {
             r.Tap(0, ClickedLevelIntent::LevelIsPlayable);
             r.world.transition.FinishOpening(InGameMenu);
         },
         InGameMenu, SplashMenu, PopupType{}},
        {"end-of-level screen: no screen change",
         [](Road& r) {
             // The end-of-level screen is reached through a real game: open the game screen, fire
             // the end trigger, then let the next screen open.
             r.Tap(0, ClickedLevelIntent::LevelIsPlayable);
             r.world.transition.FinishOpening(InGameMenu);
             r.world.transition.endGameTrigger->Emit();
             r.world.transition.FinishOpening(EndGameMenu);
         },
         EndGameMenu, EndGameMenu, PopupType{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Road road;
        c.reach(road);
        // A fatal check, because the key press would prove nothing from the wrong screen; a
        // failure here also ends the remaining rows.
        ASSERT_EQ(road.world.State().Current, c.screen);
        ASSERT_EQ(road.world.State().TransitionState, TransitionState::Done);
        road.Back();
        // Current names the target as soon as a transition begins, so the splash screen is
        // expected without finishing its opening.
        EXPECT_EQ(road.world.State().Current, c.after);
        EXPECT_EQ(road.world.Popup().CustomInfo, c.popup);
    }
}

// Two passes over the same popup: the first leaves it with the back key and must not quit, the
// second accepts and must.
TEST(GameScreensScenario, AcceptingTheQuitPopupQuitsOneFrameLater) {
    Road road;
    road.Back();
    EXPECT_TRUE(road.world.popupLayer.canvas->Enabled()) << "the popup layer is on while the quit popup is up";
    EXPECT_TRUE(road.world.popupLayer.roots[0]->ActiveSelf()) << "the two-choice root";
    road.PlayPopup();
    road.Back();  // the back key on the opened quit popup closes it without quitting
    road.PlayPopup();
    EXPECT_EQ(road.world.Popup().ClosingReason, PopupClosingReason::Back);
    EXPECT_FALSE(road.world.popupLayer.canvas->Enabled());
    // Two frames are one more than an accepted quit needs, so a late quit from the first pass
    // would show.
    road.engine.Step(2);
    EXPECT_FALSE(road.engine.loop.QuitRequested());
    // Works again because the popup is Closed and the splash screen never left Done.
    road.Back();
    road.PlayPopup();
    road.world.neighbours.acceptButton->PressedOverEntered();
    road.PlayPopup();
    // The popup has closed but no frame has passed, so the quit is still to come; the single step
    // below brings it.
    EXPECT_FALSE(road.engine.loop.QuitRequested());
    road.engine.Step();
    EXPECT_TRUE(road.engine.loop.QuitRequested());
}

// Rows come in pairs that differ only in rateDue and expect the same screen and loads: the rate
// popup may delay the move but not change it.
TEST(GameScreensScenario, RetryAndNextWithAndWithoutTheRatePopup) {
    struct Case {
        const char* name;
        bool rateDue;
        bool next;  // Next instead of Retry
        bool nextPlayable;
        MenuType screen;
        std::vector<std::string> loaded;
    };
    const std::vector<Case> cases = {
        {"retry", false, false, false, InGameMenu, {"L1", "L1"}},
        {"retry after the rate popup", true, false, false, InGameMenu, {"L1", "L1"}},
        {"next, playable", false, true, true, InGameMenu, {"L1", "L2"}},
        {"next, playable, after the rate popup", true, true, true, InGameMenu, {"L1", "L2"}},
        {"next, not playable", false, true, false, SplashMenu, {"L1"}},
        {"next, not playable, after the rate popup", true, true, false, SplashMenu, {"L1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Road road;
        // Decides what Next does after L1: true loads L2, false returns to the splash screen with
        // no second load.
        road.world.levelService->playable["L2"] = c.nextPlayable;
        road.Tap(0, ClickedLevelIntent::LevelIsPlayable);
        road.world.transition.FinishOpening(InGameMenu);
        road.world.transition.endGameTrigger->Emit();
        road.world.transition.FinishOpening(EndGameMenu);
        // Set before the button is pressed, because the show stream reads the value at the click.
        road.world.neighbours.rate->due.SetValue(c.rateDue);
        if (c.next)
            road.world.transition.scene.nextLevelButton->PressedOverEntered();
        else
            road.world.transition.scene.endGameRetryButton->Press();
        if (c.rateDue) {
            EXPECT_EQ(road.world.State().Current, EndGameMenu) << "no screen until the rate popup closes";
            // The first call opens the popup so that the rate button's Accept is not dropped; the
            // second plays the closing, after which the delayed move can start.
            road.PlayPopup();
            road.world.neighbours.rateButton->PressedOverEntered();
            road.PlayPopup();
        }
        EXPECT_EQ(road.world.State().Current, c.screen);
        EXPECT_EQ(road.Loaded(), c.loaded);
    }
}

}  // namespace
}  // namespace screens
