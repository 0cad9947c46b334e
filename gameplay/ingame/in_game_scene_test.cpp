/*
 * Runs three controllers against a faked menu state: one that resets the orbit camera, one that
 * triggers the game screen's animations and one that switches cameras and canvases. Each test has
 * its collaborators bound under the ids the controller asks for and the container started, then
 * sets menu states one after another and reads the effect straight after each, with no frame
 * stepped in between. The two table tests keep one controller for all their rows, so a row begins
 * with what the row before it left behind.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/ingame/camera_in_game_move_controller.h"
#include "gameplay/ingame/game_camera_and_canvas_controller.h"
#include "gameplay/ingame/in_game_visibility_controller.h"
#include "platform/di/container.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "screens/testing/screen_fakes.h"
#include "ui/camera/camera_orbit_script.h"
#include "ui/testing/orbit_rig.h"

namespace gameplay {
namespace {

using namespace std::chrono_literals;
using screens::MenuState;
using screens::MenuType;
using screens::TransitionState;

// Both flags at once: the phase in which one screen leaves while the next comes in. The visibility
// controller compares for equality with this combination, so either flag alone is a different
// phase to it.
constexpr TransitionState Change = TransitionState::Closing | TransitionState::Opening;

// Puts the camera controller in a container with engine cameras, a touch zone, an orbit rig and a
// menu state that the test sets by hand.
class GameplayCameraInGameMove : public ::testing::Test {
protected:
    void SetUp() override {
        engine.loop.Step(0ms);
        // The camera and the zone are laid out before the container starts, so that the controller
        // finds them in place when it is built.
        camera2D->SetOrthographic(true);
        camera2DObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        zone->SetSizeDelta(glm::vec2(2.0f, 2.0f));
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        container.Bind<engine::Camera>().FromInstance(camera3D).WithId(CameraInGameMoveController::Camera3DId);
        container.Bind<engine::Camera>().FromInstance(camera2D).WithId(CameraInGameMoveController::Camera2DId);
        container.Bind<ui::CameraOrbitScript>().FromInstance(rig.orbit).WithId(
            CameraInGameMoveController::CameraOrbitScriptId);
        container.Bind<engine::RectTransform>().FromInstance(zone).WithId(
            CameraInGameMoveController::TouchRotationZoneId);
        // Nothing resolves the controller in this fixture, so the NonLazy binding is what gets it
        // running by the end of Start.
        container.Bind<CameraInGameMoveController>().To<CameraInGameMoveController>().NonLazy();
        container.Start();
        // Comes after Start, so each test begins from the orbit's initial position, whatever
        // happened while the controller was being built.
        rig.orbit->InitPosition();
    }
    void TearDown() override {
        container.Dispose();
        // The feeder is reached through static calls and so is not owned by the fixture; resetting
        // it keeps input from carrying over into the next test.
        engine::InputFeeder::Reset();
    }
    void Frame() { engine.loop.Step(20ms); }

    // Declared first because members are built in order and destroyed in reverse: the scene
    // objects below are created in their initializers and need the engine to be there before and
    // after them.
    engine::testing::EngineScope engine;
    const glm::vec2 centre{540.0f, 1170.0f};  // on the rotation zone
    ui::testing::OrbitRig rig;
    std::shared_ptr<engine::SceneObject> camera3DObject = engine::SceneObject::Create("Camera3D");
    std::shared_ptr<engine::Camera> camera3D = camera3DObject->AddComponent<engine::Camera>();
    std::shared_ptr<engine::SceneObject> camera2DObject = engine::SceneObject::Create("Camera2D");
    std::shared_ptr<engine::Camera> camera2D = camera2DObject->AddComponent<engine::Camera>();
    std::shared_ptr<engine::SceneObject> zoneObject = engine::SceneObject::Create("TouchRotationZone");
    std::shared_ptr<engine::RectTransform> zone = zoneObject->AddComponent<engine::RectTransform>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    di::Container container;
};

// Moves the rig off its starting view, then enters the game screen twice, first from the pause
// screen and then from the end-game screen. Only the second entry may bring the view back.
TEST_F(GameplayCameraInGameMove, TheGameScreenOpeningResetsTheRigExceptFromThePauseScreen) {
    rig.orbit->Rotate(0.25f, 0.0f, 0.1f);
    menu->Set(MenuType::InGameMenu, MenuType::PauseMenu, Change);
    menu->Set(MenuType::PauseMenu, MenuType::InGameMenu, Change);
    // The rotation left the yaw at 145, 100 degrees from the 45 that a reset gives, so a wrong
    // reset here could not pass unnoticed.
    EXPECT_NEAR(rig.Yaw(), 145.0f, 1e-3f) << "back from the pause screen the camera stays where it was";
    menu->Set(MenuType::PauseMenu, MenuType::InGameMenu, TransitionState::Done);
    menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, Change);
    // Here the game screen opens from the end-game screen, so the yaw returns to 45 and the zoom,
    // which the rotation call also changed, to its reset depth of 5.
    menu->Set(MenuType::EndGameMenu, MenuType::InGameMenu, Change);
    EXPECT_NEAR(rig.Yaw(), 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rig.Zoom().z, 5.0f);
}

// Sets a series of menu states and compares the triggers raised by each one with the exact text
// expected, an empty text meaning none.
TEST(GameplayInGameScreen, TheGameScreenShowsAndHidesAsAChangeBegins) {
    engine::testing::EngineScope engine;
    screens::testing::ManualShowHideRoot root("Game");
    auto menu = std::make_shared<screens::testing::FakeCurrentMenuState>();
    di::Container container;
    container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
    container.Bind<InGameVisibilityController::Receiver>()
        .FromInstance(root.receiver)
        .WithId(InGameVisibilityController::ReceiverId);
    container.Bind<InGameVisibilityController>().To<InGameVisibilityController>().NonLazy();
    container.Start();

    struct Case {
        MenuState state;
        std::string triggers;
    };
    // The first row has both flags and the game screen as current, so it raises Show; the same
    // change with Opening alone or Done raises nothing. Leaving for the end-game screen raises
    // Hide. An interstitial is another phase, and the last change does not involve the game
    // screen, so both stay silent.
    for (const Case& c : std::vector<Case>{
             {{MenuType::SplashMenu, MenuType::InGameMenu, Change}, "Show"},
             {{MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Opening}, ""},
             {{MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Done}, ""},
             {{MenuType::InGameMenu, MenuType::EndGameMenu, Change}, "Hide"},
             {{MenuType::InGameMenu, MenuType::PauseMenu, TransitionState::TryingToShowInterstitial}, ""},
             {{MenuType::SplashMenu, MenuType::LevelMenu, Change}, ""},
         }) {
        SCOPED_TRACE(c.state.ToString());
        menu->state.SetValue(c.state);
        EXPECT_EQ(root.PendingTriggers(), c.triggers);
        // Cleared by hand after each row; a trigger left raised would show up again in the next
        // row's text.
        root.receiver->ShowReset();
        root.receiver->HideReset();
    }
    container.Dispose();
}

// Goes through the phases of several screen changes and expects both cameras and both canvases to
// agree on each.
TEST(GameplayInGameScreen, TheGameCamerasAndCanvasesAreOnWhileTheGameOrEndGameScreenIsVisible) {
    engine::testing::EngineScope engine;
    auto menu = std::make_shared<screens::testing::FakeCurrentMenuState>();
    auto object = engine::SceneObject::Create("Game");
    auto canvas = object->AddComponent<engine::Canvas>();
    auto background = engine::SceneObject::Create("Background")->AddComponent<engine::Canvas>();
    auto camera2D = engine::SceneObject::Create("Camera2D")->AddComponent<engine::Camera>();
    auto camera3D = engine::SceneObject::Create("Camera3D")->AddComponent<engine::Camera>();
    di::Container container;
    container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
    container.Bind<engine::Canvas>().FromInstance(canvas).WithId(GameCameraAndCanvasController::CanvasId);
    container.Bind<engine::Canvas>().FromInstance(background).WithId(GameCameraAndCanvasController::CanvasBackgroundId);
    container.Bind<engine::Camera>().FromInstance(camera2D).WithId(GameCameraAndCanvasController::Camera2DId);
    container.Bind<engine::Camera>().FromInstance(camera3D).WithId(GameCameraAndCanvasController::Camera3DId);
    container.Bind<GameCameraAndCanvasController>().To<GameCameraAndCanvasController>().NonLazy();
    container.Start();
    // Read before the test sets any state, so it rests on the state the fake starts with.
    EXPECT_FALSE(canvas->Enabled()) << "the loading screen";

    struct Case {
        MenuState state;
        bool on;
    };
    // The pause rows show the boundary: while the change runs the game screen is still closing and
    // everything is on, and once it is done everything is off. An interstitial counts when the
    // game or end-game screen is the one being entered, and a change between two other screens
    // does not.
    for (const Case& c : std::vector<Case>{
             {{MenuType::SplashMenu, MenuType::InGameMenu, Change}, true},
             {{MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Done}, true},
             {{MenuType::InGameMenu, MenuType::PauseMenu, Change}, true},
             {{MenuType::InGameMenu, MenuType::PauseMenu, TransitionState::Done}, false},
             {{MenuType::PauseMenu, MenuType::InGameMenu, TransitionState::TryingToShowInterstitial}, true},
             {{MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done}, true},
             {{MenuType::EndGameMenu, MenuType::SplashMenu, Change}, true},
             {{MenuType::EndGameMenu, MenuType::SplashMenu, TransitionState::Done}, false},
             {{MenuType::SplashMenu, MenuType::EndGameMenu, TransitionState::TryingToShowInterstitial}, true},
             {{MenuType::SplashMenu, MenuType::LevelMenu, Change}, false},
         }) {
        SCOPED_TRACE(c.state.ToString());
        menu->state.SetValue(c.state);
        // All four are read for every row, since the controller sets each with a call of its own
        // and one left out would keep its old state.
        EXPECT_EQ(canvas->Enabled(), c.on);
        EXPECT_EQ(camera2D->Enabled(), c.on);
        EXPECT_EQ(camera3D->Enabled(), c.on);
        EXPECT_EQ(background->Enabled(), c.on);
    }
    container.Dispose();
}

}  // namespace
}  // namespace gameplay
