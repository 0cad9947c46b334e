/*
 * Runs the root animation controllers and the canvas and camera controller in a real container
 * against a fake menu state. The first test walks a table of states, each in a fresh scene, and
 * compares the pending trigger and the enabled pair of every screen in it. The second keeps one
 * scene and moves it through the phases of a single change, consuming triggers on the way, to show
 * that a later phase doesn't bring an earlier trigger back.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/state/menu_animation_root_controllers.h"
#include "screens/state/menu_canvas_and_cameras_visibility_controller.h"
#include "screens/testing/screen_fakes.h"
#include "screens/testing/screens_scene.h"

namespace screens {
namespace {

using enum MenuType;
using Bind = framework::DiContainerExtensions;

constexpr TransitionState kClosing = TransitionState::Closing;
constexpr TransitionState kOpening = TransitionState::Opening;
// Both bits in one phase: the screen being left closes while the next one opens, so one state
// gives two roots a trigger.
constexpr TransitionState kSix = TransitionState::Closing | TransitionState::Opening;
constexpr TransitionState kDone = TransitionState::Done;
// Has neither the Closing nor the Opening bit, so no root gets a trigger, yet both screens of the
// change are visible.
constexpr TransitionState kSixteen = TransitionState::TryingToShowInterstitial;

struct RootsRow {
    MenuState state;
    std::map<MenuType, std::string> triggers;  // the roots not listed get none
    std::set<MenuType> visible;                // their canvas and camera are on, every other pair off
};

TEST(MenuRootsAndVisibility, FollowEachState) {
    // The two EndGameMenu to InGameMenu rows split the bits: Closing alone hides the EndGameMenu
    // root and keeps only its pair on, while Opening alone shows the InGameMenu root and turns
    // only that pair on.
    const std::vector<RootsRow> rows{
        {MenuState::Start(), {{LoadingMenu, "Show"}}, {LoadingMenu}},
        {{LoadingMenu, SplashMenu, kSix}, {{LoadingMenu, "Hide"}, {SplashMenu, "Show"}}, {LoadingMenu, SplashMenu}},
        {{SplashMenu, LevelMenu, kSix}, {{SplashMenu, "Hide"}, {LevelMenu, "Show"}}, {SplashMenu, LevelMenu}},
        {{SplashMenu, LevelMenu, kDone}, {}, {SplashMenu, LevelMenu}},
        {{SplashMenu, OptionMenu, kSix}, {{SplashMenu, "Hide"}, {OptionMenu, "Show"}}, {SplashMenu, OptionMenu}},
        {{LevelMenu, SplashMenu, kSix}, {{LevelMenu, "Hide"}, {SplashMenu, "Show"}}, {SplashMenu, LevelMenu}},
        {{LevelMenu, SplashMenu, kDone}, {}, {SplashMenu}},
        {{SplashMenu, InGameMenu, kSixteen, true}, {}, {SplashMenu, InGameMenu}},
        {{SplashMenu, InGameMenu, kSix, true}, {{SplashMenu, "Hide"}, {InGameMenu, "Show"}}, {SplashMenu, InGameMenu}},
        {{SplashMenu, SplashMenu, kSix}, {{SplashMenu, "Hide"}}, {SplashMenu}},
        {{EndGameMenu, InGameMenu, kClosing}, {{EndGameMenu, "Hide"}}, {EndGameMenu}},
        {{EndGameMenu, InGameMenu, kOpening}, {{InGameMenu, "Show"}}, {InGameMenu}},
        {{PauseMenu, AdvertisementMenu, kSix},
         {{PauseMenu, "Hide"}, {AdvertisementMenu, "Show"}},
         {PauseMenu, AdvertisementMenu}},
        {{AdvertisementMenu, EndGameMenu, kDone}, {}, {EndGameMenu}},
        // A screen without a root (the achievements screen) leaves every pair off.
        {{AchievementsMenu, AchievementsMenu, kDone}, {}, {}},
    };

    engine::testing::EngineScope engine;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state.ToString());
        // A new scene and container for each row keep a trigger or an enabled canvas from leaking
        // into the next one.
        testing::ScreensScene scene;
        auto menuState = std::make_shared<testing::FakeCurrentMenuState>();
        // Set before the container starts and not touched again, so the expected triggers must
        // come from the value the controllers receive on subscribing.
        menuState->state.SetValue(row.state);
        di::Container container;
        scene.Bind(container);
        container.Bind<ICurrentMenuStateStream>().FromInstance(menuState);
        Bind::BindController<MenuCanvasAndCamerasVisibilityController>(container);
        Bind::BindController<LoadingMenuAnimationRootController>(container);
        Bind::BindController<SplashMenuAnimationRootController>(container);
        Bind::BindController<LevelMenuAnimationRootController>(container);
        Bind::BindController<OptionMenuAnimationRootController>(container);
        Bind::BindController<InGameMenuAnimationRootController>(container);
        Bind::BindController<PauseMenuAnimationRootController>(container);
        Bind::BindController<EndGameMenuAnimationRootController>(container);
        Bind::BindController<AdvertisementMenuAnimationRootController>(container);
        container.Start();

        // Goes over the scene's screens rather than the row's entries, so a trigger or a lit pair
        // that the row doesn't list fails too.
        for (auto& screen : scene.Screens()) {
            const auto expected = row.triggers.find(screen.ids.Menu);
            EXPECT_EQ(screen.root.PendingTriggers(), expected == row.triggers.end() ? "" : expected->second)
                << screen.ids.AnimationRoot;
            const bool visible = row.visible.contains(screen.ids.Menu);
            EXPECT_EQ(screen.canvas->Enabled(), visible) << screen.ids.Canvas;
            EXPECT_EQ(screen.camera->Enabled(), visible) << screen.ids.Camera;
        }
    }
}

// Each published state is a change, so a root's trigger fires once per phase, and the next phase's.
TEST(MenuRootsAndVisibility, EachPhaseChangeFiresItsTriggersOnce) {
    engine::testing::EngineScope engine;
    testing::ScreensScene scene;
    auto menuState = std::make_shared<testing::FakeCurrentMenuState>();
    di::Container container;
    scene.Bind(container);
    container.Bind<ICurrentMenuStateStream>().FromInstance(menuState);
    Bind::BindController<SplashMenuAnimationRootController>(container);
    Bind::BindController<InGameMenuAnimationRootController>(container);
    container.Start();
    auto& splash = scene.Root(SplashMenu);
    auto& inGame = scene.Root(InGameMenu);
    // The splash root starts out shown, as a screen about to be left would be.
    splash.EnterShown();

    // The interstitial phase set twice still leaves the splash root without a trigger, since
    // hiding waits for the Closing bit.
    menuState->Set(SplashMenu, InGameMenu, kSixteen, true);
    menuState->Set(SplashMenu, InGameMenu, kSixteen, true);
    EXPECT_EQ(splash.PendingTriggers(), "");
    menuState->Set(SplashMenu, InGameMenu, kSix, true);
    EXPECT_EQ(splash.PendingTriggers(), "Hide");
    EXPECT_EQ(inGame.PendingTriggers(), "Show");
    // Both roots use up their triggers here: the splash root moves into Hide and the in-game root
    // plays through to Shown. Without this the last two checks would still see the old triggers.
    splash.Evaluate();
    inGame.Play();
    EXPECT_EQ(splash.State(), "Hide");
    EXPECT_EQ(inGame.State(), "Shown");
    // Done carries neither bit, so a trigger pending after it could only be a wrongly repeated
    // one.
    menuState->Set(SplashMenu, InGameMenu, kDone, true);
    EXPECT_EQ(splash.PendingTriggers(), "");
    EXPECT_EQ(inGame.PendingTriggers(), "");
}

}  // namespace
}  // namespace screens
