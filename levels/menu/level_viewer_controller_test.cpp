/*
 * Checks the sculpture viewer in a small menu world with fake assets and fake clicks. A test sets
 * the stored sculpture, clicks a level or changes the menu state, then steps the loop and looks at
 * the copy, the container's scale, the camera and the log. Clicks act at once, so the copy can be
 * read straight after one, while tweens need frames to advance. The world makes its bindings
 * before it starts the container, and resolves the viewer last.
 */
#include "levels/menu/level_viewer_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "levels/testing/menu_world.h"
#include "platform/engine/testing/scoped_layer_name.h"
#include "platform/engine/testing/scoped_log.h"
#include "ui/camera/camera_orbit_script.h"
#include "ui/testing/orbit_rig.h"

namespace levels {
namespace {

using screens::MenuType;
using screens::TransitionState;

// The level objects that the viewer asks for, set by hand.
class FakeAssets final : public IAssetsService<LevelConfigData> {
public:
    std::shared_ptr<engine::Sprite> GetLevelPreview(const Level&) override { return nullptr; }
    // Hands out the stored object itself, so a test can tell the viewer's copy from the original.
    // It is null until a test sets it, which stands for a level without a sculpture.
    std::shared_ptr<engine::SceneObject> GetLevelObject(const Level&) override { return object; }
    std::shared_ptr<const carving::LevelPrecomputedInfos> GetLevelBakedData(const Level&) override { return nullptr; }
    std::shared_ptr<engine::Texture2D> GetLevelTexture(const Level&) override { return texture; }
    bool IsLevelAlreadyDownloaded(const Level&, bool) override { return true; }
    void AddBundle(const std::string&, const AssetBundle&) override {}
    bool IsLastBundleVersion(const Level&) override { return true; }

    std::shared_ptr<engine::SceneObject> object;
    std::shared_ptr<engine::Texture2D> texture;
};

// Stands in for the click controller: a test writes to the property and the viewer sees it through
// the read-only view.
class FakeClicks final : public ILevelClickedController<LevelConfigData> {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<LevelClickedInfo<LevelConfigData>>> LastClickedLevel()
        const override {
        return last.AsReadOnly();
    }
    rx::ReactiveProperty<Level>& LastRawClickedLevel() override { return raw; }
    rx::ReactiveProperty<LevelClickedInfo<LevelConfigData>> last;
    rx::ReactiveProperty<Level> raw;
};

// A stored sculpture: a mesh holder with three vertices and a renderer, on a child.
std::shared_ptr<engine::SceneObject> Sculpture(bool renderer = true, bool filter = true) {
    // The components sit on a child and not on the root, so the viewer has to search below the
    // copy's root to find them. Either flag can be turned off to reach one of the error branches.
    auto root = engine::SceneObject::CreateStored("Sculpture");
    auto child = root->CreateChild("Mesh");
    if (filter) {
        auto mesh = std::make_shared<engine::Mesh>();
        const std::vector<glm::vec3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(vertices);
        child->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    }
    if (renderer)
        child->AddComponent<engine::MeshRenderer>();
    return root;
}

struct ViewerWorld : testing::MenuWorld {
    // Names layer 9 as the viewer's layer; the first test expects that number on the copy's child.
    engine::ScopedLayerName viewerLayer{9, "Viewer"};
    std::shared_ptr<FakeAssets> assetsFake = std::make_shared<FakeAssets>();
    std::shared_ptr<FakeClicks> clicks = std::make_shared<FakeClicks>();
    std::shared_ptr<MenuResources> resources = std::make_shared<MenuResources>();
    // Declared before the camera, whose initializer creates a child of this object; members are
    // initialized in declaration order.
    std::shared_ptr<engine::SceneObject> level = engine::SceneObject::Create("LevelMenu");
    std::shared_ptr<engine::Camera> camera = level->CreateChild("Camera3D")->AddComponent<engine::Camera>();
    std::shared_ptr<engine::MeshMaterial> material = std::make_shared<engine::MeshMaterial>("Viewer");
    ui::testing::OrbitRig rig;
    std::shared_ptr<LevelViewerController<LevelConfigData>> viewer;

    // The two levels cover both texture paths: "plain" names the resource texture "wood", and "uv"
    // asks for its own UVs and the texture from the assets.
    ViewerWorld()
        : MenuWorld(R"({"version": "1", "categories": [{"id": "A"}],
              "levels": [{"id": "plain", "cid": "A", "data": {"tex": "wood"}},
                         {"id": "uv", "cid": "A", "data": {"uvtex": true}}]})",
                    {}, false) {
        resources->AddTexture("wood", std::make_shared<engine::Texture2D>("wood", 1, 1));
        assetsFake->texture = std::make_shared<engine::Texture2D>("own", 1, 1);
        container.Bind<IAssetsService<LevelConfigData>>().FromInstance(assetsFake);
        container.Bind<ILevelClickedController<LevelConfigData>>().FromInstance(clicks);
        container.Bind<IMenuResources>().FromInstance(resources);
        // The pointer shares ownership of the level object while pointing at its transform, so the
        // transform cannot outlive the object that holds it.
        container.Bind<engine::Transform>()
            .FromInstance(std::shared_ptr<engine::Transform>(level, &level->GetTransform()))
            .WithId("LevelMenu/Container");
        container.Bind<engine::Camera>().FromInstance(camera).WithId("LevelMenu/Camera3D");
        // Same id as the camera's binding above; the bound type tells the two apart.
        container.Bind<ui::CameraOrbitScript>().FromInstance(rig.orbit).WithId("LevelMenu/Camera3D");
        container.Bind<engine::MeshMaterial>().FromInstance(material).WithId("LevelMenu/Material");
        framework::DiContainerExtensions::BindController<LevelViewerController<LevelConfigData>>(container);
        container.Start();
        viewer = container.Resolve<LevelViewerController<LevelConfigData>>();
    }

    void Click(const std::string& id) {
        // Notifies even when the value is unchanged, so that a second click on the same level
        // still reaches the viewer.
        clicks->last.SetValueAndForceNotify({LevelOf(id), ClickedLevelIntent::LevelIsCompleted});
    }
};

TEST(LevelsLevelViewer, ACompletedLevelGrowsInAsItsOwnCopyWithTheViewersMaterialAndTexture) {
    ViewerWorld world;
    // The first screen state counts as the level screen closed: the camera goes off.
    world.scope.Step(15);
    // The camera is switched off at the end of the shrink that closing starts, so frames have to
    // pass before this check.
    EXPECT_FALSE(world.camera->Enabled());

    world.assetsFake->object = Sculpture();
    world.Click("plain");
    const auto copy = world.viewer->CurrentObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, world.assetsFake->object);
    // The layer is read on the child, which proves that it was set below the root as well.
    EXPECT_EQ(copy->Children()[0]->Layer(), 9);
    // No frame has run since the click, so the container is still at the zero scale that Show gave
    // it.
    EXPECT_EQ(world.level->GetTransform().LocalScale(), glm::vec3(0.0f));
    const auto renderer = copy->GetComponentInChildren<engine::MeshRenderer>();
    const auto shown = renderer->GetMaterial();
    EXPECT_EQ(shown->GetFloat("_UseLegacyUV"), 0.0f);
    EXPECT_EQ(shown->GetTexture("_MainTexP3")->Name(), "wood");
    for (const auto& uv : copy->GetComponentInChildren<engine::MeshFilter>()->GetMesh()->Uv2())
        EXPECT_EQ(uv, glm::vec2(1.0f, 1.0f));

    // The orbit is turned away first; without this, the check below could not tell a reset from an
    // orbit that never moved.
    world.rig.orbit->Rotate(0.25f, 0.0f, 0.0f);
    world.menuState->Set(MenuType::SplashMenu, MenuType::LevelMenu, TransitionState::Done);
    EXPECT_TRUE(world.camera->Enabled());
    // The orbit is back at its start, zoomed by 0.3 (20 x 0.3 from its distance of 5).
    EXPECT_NEAR(world.rig.Yaw(), 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(world.rig.Zoom().z, 11.0f);
    // 40 frames of 20 milliseconds make 0.8 seconds, just past the 0.7 that the wait and the
    // growth take together.
    world.scope.loop.StepFrames(40, std::chrono::milliseconds(20));
    EXPECT_EQ(world.level->GetTransform().LocalScale(), glm::vec3(1.0f));

    // Leaving the level screen shrinks the container, then puts the copy away and the camera off.
    world.menuState->Set(MenuType::LevelMenu, MenuType::SplashMenu, static_cast<TransitionState>(6));
    // 15 frames of 20 milliseconds make 0.3 seconds, enough for the shrink of 0.2.
    world.scope.loop.StepFrames(15, std::chrono::milliseconds(20));
    EXPECT_FALSE(world.camera->Enabled());
    EXPECT_EQ(world.viewer->CurrentObject(), nullptr);
}

TEST(LevelsLevelViewer, ALevelWithItsOwnUvsTakesItsBundlesTextureAndANewClickReplacesTheCopy) {
    ViewerWorld world;
    world.assetsFake->object = Sculpture();
    world.Click("plain");
    // Held across the second click, so that the replaced copy can still be asked whether it was
    // destroyed.
    const auto first = world.viewer->CurrentObject();
    world.Click("uv");
    // One frame runs before the check, so that the destruction requested by the click can take
    // effect.
    world.scope.Step();
    EXPECT_TRUE(first->IsDestroyed());
    const auto shown = world.viewer->CurrentObject()->GetComponentInChildren<engine::MeshRenderer>()->GetMaterial();
    // The opposite flag and texture to those of "plain": the value 1 and the texture named "own",
    // set in the fake assets.
    EXPECT_EQ(shown->GetFloat("_UseLegacyUV"), 1.0f);
    EXPECT_EQ(shown->GetTexture("_MainTexP3")->Name(), "own");
}

TEST(LevelsLevelViewer, NoObjectNoRendererOrNoMeshHolderIsLoggedAndShowsWhatThereIs) {
    // Created before the world, so it also captures what is logged while the world is built and
    // torn down.
    engine::ScopedLogCapture log;
    ViewerWorld world;
    // The fake assets hold no object yet, so this click takes the early return in Show.
    world.Click("plain");
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "level plain has no sculpture to show"));
    EXPECT_EQ(world.viewer->CurrentObject(), nullptr);

    // The same viewer goes through the remaining two error branches in turn, first a sculpture
    // without a renderer, then one without a mesh holder.
    world.assetsFake->object = Sculpture(false, true);
    world.Click("uv");
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "has no mesh renderer"));
    world.assetsFake->object = Sculpture(true, false);
    world.Click("plain");
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "has no mesh holder"));
    // A missing mesh holder is logged but does not stop the showing, so the copy remains current.
    EXPECT_NE(world.viewer->CurrentObject(), nullptr);
}

}  // namespace
}  // namespace levels
