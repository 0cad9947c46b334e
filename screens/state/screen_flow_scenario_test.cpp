#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/transition_world.h"

// The screens as the game runs them, step by step, with manual root animators: every published state, every
// announcement, the roots' triggers and the interstitial show requests.

namespace screens {
namespace {

using enum MenuType;
using testing::GameLoaded;
using testing::Recorder;
using testing::TransitionWorld;

constexpr TransitionState kOpening = TransitionState::Opening;
constexpr TransitionState kSix = TransitionState::Closing | TransitionState::Opening;
constexpr TransitionState kDone = TransitionState::Done;
constexpr TransitionState kSixteen = TransitionState::TryingToShowInterstitial;

MenuState State(MenuType previous, MenuType current, TransitionState phase, bool interstitial = false) {
    return MenuState{previous, current, phase, interstitial};
}

class ScreenFlowScenario : public ::testing::Test {
protected:
    engine::testing::EngineScope engine;
    TransitionWorld world;

    std::string Triggers(MenuType menu) { return world.Root(menu).PendingTriggers(); }
    bool CanvasOn(MenuType menu) { return world.scene.Of(menu).canvas->Enabled(); }
    bool CameraOn(MenuType menu) { return world.scene.Of(menu).camera->Enabled(); }
};

TEST_F(ScreenFlowScenario, FromStartThroughInterstitialsToTheEndOfLevelAndBack) {
    const auto levels = testing::MakeLevelRing({"L1", "L2", "L3"});
    world.saves->Emit(testing::GameSave::CreateDefault());
    world.Start();
    Recorder<MenuState> states(world.container.Resolve<ICurrentMenuStateStream>());
    Recorder<PreviousAndCurrentMenu> announced(world.container.Resolve<IWantToSetUpForTransitionsStream>());
    Recorder<GameLoaded> loads(
        world.container.Resolve<ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>>());

    // Start: the loading screen opens; only its root has a trigger and only its canvas and camera are on.
    EXPECT_EQ(world.State(), MenuState::Start());
    EXPECT_EQ(Triggers(LoadingMenu), "Show");
    for (const auto& screen : world.scene.Screens()) {
        EXPECT_EQ(screen.canvas->Enabled(), screen.ids.Menu == LoadingMenu) << screen.ids.Canvas;
        EXPECT_EQ(screen.camera->Enabled(), screen.ids.Menu == LoadingMenu) << screen.ids.Camera;
    }
    world.FinishOpening(LoadingMenu);
    EXPECT_EQ(world.State(), State(LoadingMenu, LoadingMenu, kDone));
    // The loading root's shown state later changes nothing.
    world.Root(LoadingMenu).EnterShown();

    // Loading to splash.
    world.requests.Request(SplashMenu);
    EXPECT_EQ(world.State(), State(LoadingMenu, SplashMenu, kSix));
    EXPECT_EQ(Triggers(LoadingMenu), "Hide");
    EXPECT_EQ(Triggers(SplashMenu), "Show");
    EXPECT_TRUE(CanvasOn(LoadingMenu) && CanvasOn(SplashMenu));
    world.FinishOpening(SplashMenu);
    EXPECT_EQ(world.State(), State(LoadingMenu, SplashMenu, kDone));
    EXPECT_FALSE(CanvasOn(LoadingMenu) || CameraOn(LoadingMenu));

    // Splash to in-game behind an interstitial that completes; a level was chosen first.
    world.ads->ready.SetValue(true);
    world.selectedLevels->Emit(levels[0]);
    world.requests.Request(InGameMenu, true);
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kSixteen, true));
    EXPECT_EQ(world.ads->showRequestCount, 1);
    EXPECT_EQ(Triggers(SplashMenu), "");
    EXPECT_EQ(Triggers(InGameMenu), "");
    EXPECT_TRUE(CanvasOn(SplashMenu) && CanvasOn(InGameMenu) && CameraOn(SplashMenu) && CameraOn(InGameMenu));
    EXPECT_TRUE(loads.values.empty()) << "phase 16 has no Opening bit";
    // A request during the interstitial is announced and dropped.
    world.requests.Request(OptionMenu);
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kSixteen, true));
    world.ads->Finish(ads::AdInterstitialResultType::Completed);
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kSix, true));
    EXPECT_EQ(Triggers(SplashMenu), "Hide");
    EXPECT_EQ(Triggers(InGameMenu), "Show");
    ASSERT_EQ(loads.values.size(), 1u);
    EXPECT_EQ(loads.values[0].LevelConfiguration, levels[0]);
    // A request during the change is announced and dropped; another screen's shown state is ignored.
    world.requests.Request(EndGameMenu);
    world.Root(SplashMenu).EnterShown();
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kSix, true));
    world.FinishOpening(InGameMenu);
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kDone, true));
    EXPECT_EQ(world.ads->showRequestCount, 1);

    // A request for the screen already shown is announced and changes nothing.
    world.requests.Request(InGameMenu, true);
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kDone, true));
    EXPECT_EQ(Triggers(InGameMenu), "");
    EXPECT_EQ(world.ads->showRequestCount, 1);

    // The level ends: in-game to end of level; no wish, so readiness is not even read.
    world.ads->readyReads = 0;
    world.endGameTrigger->Emit();
    world.requests.Request(EndGameMenu);
    EXPECT_EQ(world.State(), State(InGameMenu, EndGameMenu, kSix));
    EXPECT_EQ(world.ads->readyReads, 0);
    world.FinishOpening(EndGameMenu);

    // Retry: the completed level again.
    world.scene.endGameRetryButton->Press();
    world.requests.Request(InGameMenu);
    EXPECT_EQ(world.State(), State(EndGameMenu, InGameMenu, kSix));
    ASSERT_EQ(loads.values.size(), 2u);
    EXPECT_EQ(loads.values[1].LevelConfiguration, levels[0]);
    world.FinishOpening(InGameMenu);
    world.endGameTrigger->Emit();
    world.requests.Request(EndGameMenu);
    world.FinishOpening(EndGameMenu);

    // Next: the level after it.
    world.scene.nextLevelButton->PressedOverEntered();
    world.requests.Request(InGameMenu);
    ASSERT_EQ(loads.values.size(), 3u);
    EXPECT_EQ(loads.values[2].LevelConfiguration, levels[1]);
    world.FinishOpening(InGameMenu);
    world.endGameTrigger->Emit();
    world.requests.Request(EndGameMenu);
    world.FinishOpening(EndGameMenu);

    // Home: back to the splash screen.
    world.requests.Request(SplashMenu);
    EXPECT_EQ(world.State(), State(EndGameMenu, SplashMenu, kSix));
    world.FinishOpening(SplashMenu);
    EXPECT_EQ(world.State(), State(EndGameMenu, SplashMenu, kDone));

    // Splash to in-game behind an interstitial that fails: the change goes on as after a completed one.
    world.requests.Request(InGameMenu, true);
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kSixteen, true));
    world.ads->Finish(ads::AdInterstitialResultType::Error);
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kSix, true));
    world.FinishOpening(InGameMenu);

    // An extra interstitial is forwarded; its result outside phase 16 changes nothing.
    world.extraInterstitials->Emit();
    EXPECT_EQ(world.ads->showRequestCount, 3);
    world.ads->Finish(ads::AdInterstitialResultType::Completed);
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kDone, true));

    EXPECT_EQ(states.values, (std::vector<MenuState>{
                                 MenuState::Start(),
                                 State(LoadingMenu, LoadingMenu, kDone),
                                 State(LoadingMenu, SplashMenu, kSix),
                                 State(LoadingMenu, SplashMenu, kDone),
                                 State(SplashMenu, InGameMenu, kSixteen, true),
                                 State(SplashMenu, InGameMenu, kSix, true),
                                 State(SplashMenu, InGameMenu, kDone, true),
                                 State(InGameMenu, EndGameMenu, kSix),
                                 State(InGameMenu, EndGameMenu, kDone),
                                 State(EndGameMenu, InGameMenu, kSix),
                                 State(EndGameMenu, InGameMenu, kDone),
                                 State(InGameMenu, EndGameMenu, kSix),
                                 State(InGameMenu, EndGameMenu, kDone),
                                 State(EndGameMenu, InGameMenu, kSix),
                                 State(EndGameMenu, InGameMenu, kDone),
                                 State(InGameMenu, EndGameMenu, kSix),
                                 State(InGameMenu, EndGameMenu, kDone),
                                 State(EndGameMenu, SplashMenu, kSix),
                                 State(EndGameMenu, SplashMenu, kDone),
                                 State(SplashMenu, InGameMenu, kSixteen, true),
                                 State(SplashMenu, InGameMenu, kSix, true),
                                 State(SplashMenu, InGameMenu, kDone, true),
                             }));
    EXPECT_EQ(announced.values, (std::vector<PreviousAndCurrentMenu>{
                                    {LoadingMenu, SplashMenu},
                                    {SplashMenu, InGameMenu},
                                    {InGameMenu, OptionMenu},
                                    {InGameMenu, EndGameMenu},
                                    {InGameMenu, InGameMenu},
                                    {InGameMenu, EndGameMenu},
                                    {EndGameMenu, InGameMenu},
                                    {InGameMenu, EndGameMenu},
                                    {EndGameMenu, InGameMenu},
                                    {InGameMenu, EndGameMenu},
                                    {EndGameMenu, SplashMenu},
                                    {SplashMenu, InGameMenu},
                                }));
}

}  // namespace
}  // namespace screens
