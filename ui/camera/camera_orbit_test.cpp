/*
 * Checks the orbit rig first by direct calls and then through the controller, driven by fed
 * touches and hand-set menu states. The UiCameraMove fixture binds a test variant of the
 * controller, the two cameras, the zone and the rig in a container, then starts it. A test feeds
 * touches and calls Frame() to have them processed, then reads yaw, pitch and zoom back from the
 * rig. The expected numbers follow from a rig that resets to yaw 45, pitch 30 and z 5.
 */
#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "platform/di/container.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/rx/subject.h"
#include "ui/camera/camera_3d_move_controller.h"
#include "ui/camera/camera_orbit_script.h"
#include "ui/testing/orbit_rig.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using screens::MenuState;
using screens::MenuType;
using screens::TransitionState;

// The limits are the rig's default pitch limits, -20 and 80.
TEST(UiCameraOrbit, ClampAngleTakesOneTurnAtMostThenTheLimits) {
    struct Case {
        float angle, expected;
    };
    // 350 wraps to -10 and stays; -190 wraps to 170 and stops at 80; 190 wraps to -170 and stops
    // at -20. The last two cases need no wrap and test only the limits.
    for (const Case& c : std::vector<Case>{
             {45.0f, 45.0f}, {350.0f, -10.0f}, {-190.0f, 80.0f}, {190.0f, -20.0f}, {-30.0f, -20.0f}, {100.0f, 80.0f}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(CameraOrbitScript::ClampAngle(c.angle, -20.0f, 80.0f), c.expected);
    }
}

TEST(UiCameraOrbit, TurnsAndZoomsWithinItsLimitsAndResetsToItsStart) {
    engine::testing::EngineScope engine;
    testing::OrbitRig rig;
    rig.orbit->InitPosition();
    EXPECT_NEAR(rig.Yaw(), 45.0f, 1e-3f);
    EXPECT_NEAR(rig.Pitch(), 30.0f, 1e-3f);
    // InitPosition reads the node's position and replaces z alone, so 1 and 2 must survive
    // exactly.
    EXPECT_EQ(rig.Zoom(), glm::vec3(1.0f, 2.0f, 5.0f)) << "the zoom node keeps its x and y";

    rig.orbit->Rotate(0.25f, 0.0f, 0.0f);  // 4 x 0.25 x 100 degrees
    EXPECT_NEAR(rig.Yaw(), 145.0f, 1e-3f);
    rig.orbit->Rotate(0.0f, -0.25f, 0.0f);  // a finger down tilts up by 50 degrees
    EXPECT_NEAR(rig.Pitch(), 80.0f, 1e-3f);
    // Another 2 x 0.1 x 100 = 20 degrees would reach 100, so the upper limit holds the pitch at
    // 80.
    rig.orbit->Rotate(0.0f, -0.1f, 0.0f);
    EXPECT_NEAR(rig.Pitch(), 80.0f, 1e-3f);
    // 120 degrees the other way would end at -40; the lower limit stops it at -20.
    rig.orbit->Rotate(0.0f, 0.6f, 0.0f);
    EXPECT_NEAR(rig.Pitch(), -20.0f, 1e-3f);

    // The zoom multiplier is 20, so 0.1 moves z from 5 to 7.
    rig.orbit->Rotate(0.0f, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(rig.Zoom().z, 7.0f);
    // 7 + 20 = 27 is cut to the maximum of 15.
    rig.orbit->Rotate(0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(rig.Zoom().z, 15.0f);
    // 15 - 20 = -5 is raised to the minimum of 0.5, which keeps z positive.
    rig.orbit->Rotate(0.0f, 0.0f, -1.0f);
    EXPECT_FLOAT_EQ(rig.Zoom().z, 0.5f);

    rig.orbit->InitPosition();
    EXPECT_NEAR(rig.Yaw(), 45.0f, 1e-3f);
    EXPECT_NEAR(rig.Pitch(), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rig.Zoom().z, 5.0f);
}

// The screen state set by hand.
class MenuStates final : public screens::ICurrentMenuStateStream {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MenuState> observer) override {
        return state.Subscribe(std::move(observer));
    }
    // Tests write this value directly, and the controller hears of it through Subscribe.
    rx::ReactiveProperty<MenuState> state{MenuState::Start()};
};

// A variant that resets on the option screen's opening.
class TestCameraMoveController final : public Camera3DMoveController {
public:
    using Contracts = di::Contracts<>;
    // Both cameras are bound under the same type, so only the ids tell them apart.
    static constexpr const char* Camera3DId = "Test/Camera3D";
    static constexpr const char* Camera2DId = "Test/Camera";
    static constexpr const char* CameraOrbitScriptId = "Test/CameraOrbit";
    static constexpr const char* TouchRotationZoneId = "Test/TouchRotationZone";

protected:
    std::shared_ptr<engine::Camera> Camera3D() const override { return camera3D_; }
    std::shared_ptr<engine::Camera> Camera2D() const override { return camera2D_; }
    std::shared_ptr<ui::CameraOrbitScript> CameraOrbitScript() const override { return cameraOrbitScript_; }
    std::shared_ptr<engine::RectTransform> TouchRotationZone() const override { return touchRotationZone_; }
    bool MustInitPosition(const MenuState& state) const override { return state.IsOpening(MenuType::OptionMenu); }

private:
    // Naming the base has its currentMenuStateStream_ injected along with the four members here.
    DI_INJECT_WITH_BASE(Camera3DMoveController, di::WithId(camera3D_, Camera3DId), di::WithId(camera2D_, Camera2DId),
                        di::WithId(cameraOrbitScript_, CameraOrbitScriptId),
                        di::WithId(touchRotationZone_, TouchRotationZoneId))
    std::shared_ptr<engine::Camera> camera3D_;
    std::shared_ptr<engine::Camera> camera2D_;
    std::shared_ptr<ui::CameraOrbitScript> cameraOrbitScript_;
    std::shared_ptr<engine::RectTransform> touchRotationZone_;
};

class UiCameraMove : public ::testing::Test {
protected:
    void SetUp() override {
        engine.loop.Step(0ms);
        // With an orthographic camera looking at a zone of 2 x 2 units, the screen centre falls on
        // the zone while a point near the corner, such as (50, 50), misses it.
        camera2D->SetOrthographic(true);
        camera2DObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        zone->SetSizeDelta(glm::vec2(2.0f, 2.0f));
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        container.Bind<engine::Camera>().FromInstance(camera3D).WithId(TestCameraMoveController::Camera3DId);
        container.Bind<engine::Camera>().FromInstance(camera2D).WithId(TestCameraMoveController::Camera2DId);
        container.Bind<CameraOrbitScript>().FromInstance(rig.orbit).WithId(
            TestCameraMoveController::CameraOrbitScriptId);
        container.Bind<engine::RectTransform>().FromInstance(zone).WithId(
            TestCameraMoveController::TouchRotationZoneId);
        // No test asks for the controller, so NonLazy is what gets it created when the container
        // starts.
        container.Bind<TestCameraMoveController>().To<TestCameraMoveController>().NonLazy();
        container.Start();
        // Gives each test the same starting pose: yaw 45, pitch 30, z 5.
        rig.orbit->InitPosition();
    }
    void TearDown() override {
        // Disposed while the scene objects and the engine scope still exist, since fixture members
        // are destroyed only after TearDown.
        container.Dispose();
        // The feeder is reached through static calls and shared by the tests, so fingers left down
        // here would carry over into the next one.
        engine::InputFeeder::Reset();
    }
    void Frame() { engine.loop.Step(20ms); }

    // Declared first, so it is built before the scene objects below and destroyed after them.
    engine::testing::EngineScope engine;
    const glm::vec2 centre{540.0f, 1170.0f};  // on the rotation zone
    testing::OrbitRig rig;
    std::shared_ptr<engine::SceneObject> camera3DObject = engine::SceneObject::Create("Camera3D");
    std::shared_ptr<engine::Camera> camera3D = camera3DObject->AddComponent<engine::Camera>();
    std::shared_ptr<engine::SceneObject> camera2DObject = engine::SceneObject::Create("Camera2D");
    std::shared_ptr<engine::Camera> camera2D = camera2DObject->AddComponent<engine::Camera>();
    std::shared_ptr<engine::SceneObject> zoneObject = engine::SceneObject::Create("TouchRotationZone");
    std::shared_ptr<engine::RectTransform> zone = zoneObject->AddComponent<engine::RectTransform>();
    std::shared_ptr<MenuStates> menu = std::make_shared<MenuStates>();
    di::Container container;
};

TEST_F(UiCameraMove, OneFingerTurnsOnlyInsideTheZoneAndTwoFingersZoomAnywhere) {
    // The finger rests for one frame before it moves, so the drag is measured from the centre.
    engine::InputFeeder::TouchDown(0, centre);
    Frame();
    engine::InputFeeder::TouchMove(0, centre + glm::vec2(234.0f, 0.0f));  // a tenth of the screen height
    Frame();
    // 4 x 0.1 x 100 = 40 degrees on top of the initial 45.
    EXPECT_NEAR(rig.Yaw(), 85.0f, 1e-3f);
    // Dragged on outside the zone: this frame's movement turns nothing.
    engine::InputFeeder::TouchMove(0, glm::vec2(50.0f, 50.0f));
    Frame();
    EXPECT_NEAR(rig.Yaw(), 85.0f, 1e-3f);

    // A second finger far from the zone; both spread apart by 117 pixels each: a zoom of 234 / 2340.
    engine::InputFeeder::TouchDown(1, glm::vec2(50.0f, 500.0f));
    // Lets the second touch register before the spread, so that the next frame measures only the
    // movement of both fingers.
    Frame();
    engine::InputFeeder::TouchMove(0, glm::vec2(50.0f, 50.0f - 117.0f));
    engine::InputFeeder::TouchMove(1, glm::vec2(50.0f, 500.0f + 117.0f));
    Frame();
    // The fingers go from 450 to 684 pixels apart; 234 / 2340 = 0.1, which moves z by 2.
    EXPECT_NEAR(rig.Zoom().z, 5.0f + 20.0f * 0.1f, 1e-4f);
    EXPECT_NEAR(rig.Yaw(), 85.0f, 1e-3f);

    // With the camera off, nothing moves.
    camera3D->SetEnabled(false);
    // The finger moves another 117 pixels away, which would bring z to 8 if the enabled check did
    // not stop it.
    engine::InputFeeder::TouchMove(0, glm::vec2(50.0f, 50.0f - 234.0f));
    Frame();
    EXPECT_NEAR(rig.Zoom().z, 7.0f, 1e-4f);
}

TEST_F(UiCameraMove, TheVariantsScreenStatesResetTheRig) {
    // Moves the rig to yaw 145 and z 7, so that a reset can be told from no change.
    rig.orbit->Rotate(0.25f, 0.0f, 0.1f);
    // The level screen's opening is not the variant's state, so the yaw must stay.
    menu->state.SetValue(MenuState{MenuType::SplashMenu, MenuType::LevelMenu, TransitionState::Opening, false});
    EXPECT_NEAR(rig.Yaw(), 145.0f, 1e-3f);
    // No Frame() follows, so the reset has to happen while the value is being set.
    menu->state.SetValue(MenuState{MenuType::SplashMenu, MenuType::OptionMenu, TransitionState::Opening, false});
    EXPECT_NEAR(rig.Yaw(), 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rig.Zoom().z, 5.0f);
}

}  // namespace
}  // namespace ui
