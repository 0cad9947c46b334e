/*
 * Feeds touches to PointerClicks over real scene objects and checks which buttons click.
 * ClickScene runs PointerClicks::Update in the loop's Update phase, so the tests only feed input
 * and step the engine. AddButton records clicks by button name, and Tap returns the names one tap
 * produced. The tests build their objects first and step once before the first touch.
 */
#include "app/tessaroon/pointer_clicks.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/rx/rx.h"

namespace tessaroon {
namespace {

// An overlay canvas (units are pixels) with buttons placed by their lower-left corner and size.
struct ClickScene {
    engine::testing::EngineScope engine;
    PointerClicks clicks;
    // Declared after engine and clicks, so it is destroyed before them: the callback uses both
    // through this.
    rx::Subscription driver =
        engine.loop.OnPhase(engine::FrameLoop::Phase::Update, [this] { clicks.Update(engine.scenes); });
    // Made after engine, because members are initialised in the order they are declared and the
    // canvas needs a running engine. AddButton takes it as the default parent.
    std::shared_ptr<engine::SceneObject> canvas = MakeCanvas();
    std::vector<std::string> clicked;
    // The click handlers write to clicked, so this stands below it and is destroyed first.
    rx::CompositeDisposable subscriptions;

    // The feeder's state is static and outlives the scene. Resetting it here and in the destructor
    // keeps a touch from one test out of the next.
    ClickScene() { engine::InputFeeder::Reset(); }
    ~ClickScene() { engine::InputFeeder::Reset(); }

    static std::shared_ptr<engine::SceneObject> MakeCanvas() {
        auto object = engine::SceneObject::Create("Canvas");
        object->AddComponent<engine::Canvas>();
        return object;
    }

    // With both anchors and the pivot at zero, the anchored position is the object's lower-left
    // corner measured from its parent's, and the size delta is its full size.
    static void Place(engine::SceneObject& object, glm::vec2 corner, glm::vec2 size) {
        auto rect = object.GetRectTransform();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        rect->SetPivot({0.0f, 0.0f});
        rect->SetAnchoredPosition(corner);
        rect->SetSizeDelta(size);
    }

    // A null parent means the overlay canvas. The RectTransform is added before Place, which
    // fetches it from the object. Buttons added later to the same parent are drawn above earlier
    // ones.
    std::shared_ptr<engine::Button> AddButton(const std::string& name, glm::vec2 corner, glm::vec2 size,
                                              engine::SceneObject* parent = nullptr) {
        auto object = engine::SceneObject::Create(name, parent ? parent : canvas.get());
        object->AddComponent<engine::RectTransform>();
        Place(*object, corner, size);
        auto button = object->AddComponent<engine::Button>();
        subscriptions.Add(button->OnClick().Subscribe([this, name](rx::Unit) { clicked.push_back(name); }));
        return button;
    }

    // Clears the record first, so the result holds only this tap's clicks. Feeding alone does
    // nothing: the steps after it let the Update phase see the press and then the release.
    std::vector<std::string> Tap(glm::vec2 point) {
        clicked.clear();
        engine::InputFeeder::Tap(point);
        engine.Step(3);
        return clicked;
    }
};

TEST(PointerClicks, ATapClicksTheTopmostButtonUnderIt) {
    ClickScene scene;
    scene.AddButton("Back", {0.0f, 0.0f}, {400.0f, 400.0f});
    const auto front = scene.AddButton("Front", {100.0f, 100.0f}, {100.0f, 100.0f});
    scene.engine.Step();

    // The point (150, 150) lies in both buttons, as Front covers 100 to 200 on each axis and Back
    // 0 to 400. The next point, (50, 50), lies in Back alone.
    EXPECT_EQ(scene.Tap({150.0f, 150.0f}), std::vector<std::string>{"Front"}) << "drawn later, so above";
    EXPECT_EQ(scene.Tap({50.0f, 50.0f}), std::vector<std::string>{"Back"});
    EXPECT_TRUE(scene.Tap({500.0f, 500.0f}).empty()) << "nothing there";

    // Front still takes the hit and Press then refuses it, so the tap must not fall through to
    // Back.
    front->SetInteractable(false);
    EXPECT_TRUE(scene.Tap({150.0f, 150.0f}).empty()) << "a button that may not interact still takes the tap";
    front->Owner().SetActive(false);
    EXPECT_EQ(scene.Tap({150.0f, 150.0f}), std::vector<std::string>{"Back"}) << "an inactive one does not";
}

TEST(PointerClicks, APanelOverAButtonTakesTheTapUnlessItLetsPointersThrough) {
    ClickScene scene;
    scene.AddButton("Play", {0.0f, 0.0f}, {200.0f, 200.0f});
    auto panel = engine::SceneObject::Create("Panel", scene.canvas.get());
    // No RectTransform is added by hand, so Place relies on the Image having brought one.
    panel->AddComponent<engine::Image>();
    ClickScene::Place(*panel, {0.0f, 0.0f}, {300.0f, 300.0f});
    auto group = panel->AddComponent<engine::CanvasGroup>();
    scene.engine.Step();

    // The picture is hit first, and neither the panel nor the canvas above it has a button, so
    // nothing clicks.
    EXPECT_TRUE(scene.Tap({100.0f, 100.0f}).empty()) << "the panel's picture is above the button";
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(scene.Tap({100.0f, 100.0f}), std::vector<std::string>{"Play"});
    // Blocking is switched on again so that the raycast-target flag alone is what lets the next
    // tap through.
    group->SetBlocksRaycasts(true);
    panel->GetComponent<engine::Image>()->SetRaycastTarget(false);
    EXPECT_EQ(scene.Tap({100.0f, 100.0f}), std::vector<std::string>{"Play"});
}

TEST(PointerClicks, ATapOnAPictureInsideAButtonClicksThatButton) {
    ClickScene scene;
    const auto button = scene.AddButton("Next", {0.0f, 0.0f}, {200.0f, 100.0f});
    auto label = engine::SceneObject::Create("Label", &button->Owner());
    label->AddComponent<engine::Image>();
    ClickScene::Place(*label, {10.0f, 10.0f}, {50.0f, 50.0f});
    scene.engine.Step();

    // The label covers (10, 10) to (60, 60) and is drawn after its parent, so it is what (20, 20)
    // hits. It has no button of its own, and the search goes up to Next.
    EXPECT_EQ(scene.Tap({20.0f, 20.0f}), std::vector<std::string>{"Next"});
}

TEST(PointerClicks, AReleaseAwayFromTheButtonIsNoClick) {
    ClickScene scene;
    const auto button = scene.AddButton("Play", {0.0f, 0.0f}, {100.0f, 100.0f});
    int downs = 0;
    int ups = 0;
    scene.subscriptions.Add(button->OnPointerDown().Subscribe([&](rx::Unit) { ++downs; }));
    scene.subscriptions.Add(button->OnPointerUp().Subscribe([&](rx::Unit) { ++ups; }));
    scene.engine.Step();

    // Each touch change gets its own step, so going down, moving and coming up are seen in
    // separate frames. The button pressed at (50, 50) still hears the pointer come up at (500,
    // 500), but gets no click.
    engine::InputFeeder::TouchDown(0, {50.0f, 50.0f});
    scene.engine.Step();
    engine::InputFeeder::TouchMove(0, {500.0f, 500.0f});
    scene.engine.Step();
    engine::InputFeeder::TouchUp(0);
    scene.engine.Step(2);
    EXPECT_TRUE(scene.clicked.empty());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST(PointerClicks, AnOverlayCanvasIsAboveACameraCanvas) {
    ClickScene scene;
    auto cameraObject = engine::SceneObject::Create("Camera");
    auto camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    auto world = engine::SceneObject::Create("WorldCanvas");
    auto worldCanvas = world->AddComponent<engine::Canvas>();
    worldCanvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    worldCanvas->SetWorldCamera(camera);
    // Made after the overlay canvas, so later in the hierarchy: only the canvas kinds decide.
    scene.AddButton("Behind", {0.0f, 0.0f}, {1080.0f, 2340.0f}, world.get());
    scene.AddButton("Over", {0.0f, 0.0f}, {200.0f, 200.0f});
    scene.engine.Step();

    EXPECT_EQ(scene.Tap({100.0f, 100.0f}), std::vector<std::string>{"Over"});
    // The point is outside Over's 200 by 200 square and inside Behind's rectangle, so the tap
    // reaches the camera canvas.
    EXPECT_EQ(scene.Tap({600.0f, 1200.0f}), std::vector<std::string>{"Behind"}) << "seen through its camera";

    // An overlay canvas needs no camera, hence the nullptr. The centre is half of 200 on each
    // axis, so (100, 100).
    const auto point = ScreenPointOf(*scene.canvas->Find("Over"), nullptr);
    ASSERT_TRUE(point.has_value());
    EXPECT_FLOAT_EQ(point->x, 100.0f);
    EXPECT_FLOAT_EQ(point->y, 100.0f);
}

}  // namespace
}  // namespace tessaroon
