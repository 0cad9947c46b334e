/*
 * Drives the real tap stream with fed touches and stepped frames, while the menu and popup states
 * are faked. The fixture builds a box from a mesh's bounds, binds it and the camera under the ids
 * the stream injects, starts the container and records the published points. The tests then vary
 * touch, popup, menu and distance and check how many points were recorded.
 */
#include "gameplay/rewards/click_in_game_sculpture_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "framework/di_container_extensions.h"
#include "gameplay/testing/reward_fakes.h"
#include "platform/di/container.h"
#include "platform/engine/input.h"
#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using screens::MenuType;
using screens::PopupTransitionState;
using screens::TransitionState;
using screens::testing::Recorder;

// A shipped sculpture's block, its box the mesh's bounds, and the 3D camera ten units in front of it.
class GameplayClickInGameSculpture : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the container and the scene parts below.
    engine::testing::EngineScope scope;
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<testing::FakePopupStates> popups = std::make_shared<testing::FakePopupStates>();
    std::shared_ptr<engine::Camera> camera;
    std::shared_ptr<engine::BoxCollider> mold;
    glm::vec3 low{0.0f}, high{0.0f};
    di::Container container;
    std::unique_ptr<Recorder<glm::vec3>> taps;

    void SetUp() override {
        const auto mesh = engine::ObjMeshFile::Read(std::string(TESS_CONTENT_DIR) + "/sculptures/stack.obj");
        ASSERT_FALSE(mesh->Vertices().empty());
        // Both corners start at a real vertex; starting from zero would stretch the box to the
        // origin for a mesh that does not contain it.
        low = high = mesh->Vertices().front();
        for (const glm::vec3& vertex : mesh->Vertices()) {
            low = glm::min(low, vertex);
            high = glm::max(high, vertex);
        }
        auto block = engine::SceneObject::Create("Mold");
        mold = block->AddComponent<engine::BoxCollider>();
        mold->SetCenter((low + high) * 0.5f);
        mold->SetSize(high - low);
        auto cameraObject = engine::SceneObject::Create("Camera3D");
        const glm::vec3 centre = (low + high) * 0.5f;
        // Centred on x and y, so the ray through the middle of the screen meets the near face at
        // low.z, ten units away.
        cameraObject->GetTransform().SetPosition({centre.x, centre.y, low.z - 10.0f});
        camera = cameraObject->AddComponent<engine::Camera>();
        container.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        container.Bind<screens::IPopupController<screens::PopupType>>().FromInstance(popups);
        container.Bind<engine::Camera>().WithId("Game/Camera3D").FromInstance(camera);
        container.Bind<engine::BoxCollider>().WithId("InGame/MeshSculptJob/Mold").FromInstance(mold);
        framework::DiContainerExtensions::BindStream<ClickInGameSculptureStream>(container);
        container.Start();
        taps = std::make_unique<Recorder<glm::vec3>>(container.Resolve<IClickInGameSculptureStream>());
        // The in-game menu is brought to Done here, so a test that changes nothing starts with
        // taps allowed.
        menu->Set(MenuType::LevelMenu, MenuType::InGameMenu, TransitionState::Done);
    }
    glm::vec2 ScreenCentre() const {
        return {static_cast<float>(engine::Screen::Width()) / 2.0f,
                static_cast<float>(engine::Screen::Height()) / 2.0f};
    }
    // A finger down in one frame and lifted in the next.
    void Tap(const glm::vec2& where) {
        engine::InputFeeder::Tap(where);
        scope.Step(2);
    }
};

TEST_F(GameplayClickInGameSculpture, ATapOnTheBlockPublishesWhereTheRayMeetsIt) {
    Tap(ScreenCentre());
    ASSERT_EQ(taps->values.size(), 1u);
    const glm::vec3 centre = (low + high) * 0.5f;
    EXPECT_NEAR(taps->values[0].x, centre.x, 1e-3f);
    EXPECT_NEAR(taps->values[0].y, centre.y, 1e-3f);
    EXPECT_NEAR(taps->values[0].z, low.z, 1e-3f) << "on the face towards the camera";

    // Only in the frame the finger lifts: a held finger gives nothing.
    engine::InputFeeder::TouchDown(0, ScreenCentre());
    scope.Step(5);
    EXPECT_EQ(taps->values.size(), 1u);
    engine::InputFeeder::TouchUp(0);
    // Three frames pass after the lift but the count grows by one, so a lift is not counted again
    // in later frames.
    scope.Step(3);
    EXPECT_EQ(taps->values.size(), 2u);
}

TEST_F(GameplayClickInGameSculpture, NothingCountsOffTheBlockOrWhileAnythingElseShows) {
    Tap({1.0f, 1.0f});  // the screen's corner, far beside the block
    popups->Set(screens::PopupType::InGameSpeedRewarded, PopupTransitionState::Opened);
    Tap(ScreenCentre());
    // Closing still blocks the tap; only Closed lets it through.
    popups->Set(screens::PopupType::InGameSpeedRewarded, PopupTransitionState::Closing);
    Tap(ScreenCentre());
    // The popup is closed again, so from here the menu alone holds taps back.
    popups->Set(screens::PopupType::InGameSpeedRewarded, PopupTransitionState::Closed);
    menu->Set(MenuType::InGameMenu, MenuType::PauseMenu, TransitionState::Opening);
    Tap(ScreenCentre());
    // Heading back to the in-game menu is not enough: while the phase is Opening, the tap is still
    // refused.
    menu->Set(MenuType::PauseMenu, MenuType::InGameMenu, TransitionState::Opening);
    Tap(ScreenCentre());
    EXPECT_TRUE(taps->values.empty());

    // Out of reach: the block 100 units and more away.
    menu->Set(MenuType::PauseMenu, MenuType::InGameMenu, TransitionState::Done);
    // The near face was 10 units away; 95 more makes 105, beyond the MaxDistance of 100.
    camera->Owner().GetTransform().SetPosition(camera->Owner().GetTransform().Position() - glm::vec3(0, 0, 95.0f));
    Tap(ScreenCentre());
    EXPECT_TRUE(taps->values.empty());
    // Ten units forward leaves 95, so the same tap hits, which also shows that the miss above came
    // from distance alone.
    camera->Owner().GetTransform().SetPosition(camera->Owner().GetTransform().Position() + glm::vec3(0, 0, 10.0f));
    Tap(ScreenCentre());
    EXPECT_EQ(taps->values.size(), 1u) << "back within reach";
}

}  // namespace
}  // namespace gameplay
