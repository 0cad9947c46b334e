/*
 * Drives the tutorial controller through a real container and a stepped engine loop, with fakes in
 * place of the level, menu and popup streams. Each test emits a level load, moves time on with
 * frames and feeds taps, then reads the hints' opacity and active flags and whether a sequence is
 * running. Time passes only when a test steps the loop, so the frame lengths are chosen against
 * the controller's one-second wait and half-second fades. The container must start before the
 * first load, because the controller acts on loads it hears as a subscriber.
 */
#include "gameplay/splash/tutorial_controller.h"

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "data/catalogue/game_configuration.h"
#include "platform/di/container.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/rx/rx.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using namespace std::chrono_literals;
using screens::MenuType;
using screens::TransitionState;
using Loaded = TutorialController::LoadGameLevelStream::ObservedType;

class GameplayTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        engine.loop.Step(0ms);
        // With an orthographic camera the ten units between it and the zone do not change the
        // zone's size on the screen.
        camera->SetOrthographic(true);
        cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        zone->SetSizeDelta(glm::vec2(2.0f, 2.0f));
        // The controller tests the present menu state as soon as a run starts. Were the splash
        // screen the one opening here, the run would end inside Load(1).
        menu->Set(MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Closing | TransitionState::Opening);

        container.Bind<TutorialController::LoadGameLevelStream>().FromInstance(loads);
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        // Both hints have the same type, so only the ids tell the container which is which.
        container.Bind<engine::CanvasGroup>().FromInstance(slide).WithId(TutorialController::SlideCanvasId);
        container.Bind<engine::CanvasGroup>().FromInstance(zoom).WithId(TutorialController::ZoomCanvasId);
        container.Bind<engine::RectTransform>().FromInstance(zone).WithId(TutorialController::TouchRotationZoneId);
        container.Bind<engine::Camera>().FromInstance(camera).WithId(TutorialController::InGameMenuCameraId);
        container.Bind<screens::ICurrentPopupTransitionState>().FromInstance(popupPhase);
        // NonLazy has the controller built by Start, so it is already subscribed when a test calls
        // Load without resolving it first.
        container.Bind<TutorialController>().To<TutorialController>().NonLazy();
        container.Start();
    }
    void TearDown() override {
        // Disposed while the fixture's canvases still exist, since the controller's clean-up stops
        // a sequence that may write to them.
        container.Dispose();
        // The feeder's state is static, so a touch left in it would reach the next test.
        engine::InputFeeder::Reset();
    }

    // The controller reads only the level index; the other values are fillers.
    void Load(int levelIndex) {
        auto level = std::make_shared<data::LevelConfiguration<levels::LevelConfigData>>(
            levelIndex, "level" + std::to_string(levelIndex), "category", levels::LevelConfigData{}, false, 0, false);
        loads->Emit(Loaded{level, {}});
    }
    // A finger down and up at a point: lifted one frame after it came down.
    void Tap(glm::vec2 where) {
        // One frame brings the finger down and the next lifts it, so a tap also moves the fades on
        // by 40 ms.
        engine::InputFeeder::Tap(where);
        Frame();
        Frame();
    }
    void Frame(std::chrono::milliseconds dt = 20ms) { engine.loop.Step(dt); }
    bool Active(const std::shared_ptr<engine::CanvasGroup>& hint) const { return hint->Owner().ActiveSelf(); }
    std::shared_ptr<TutorialController> Controller() { return container.Resolve<TutorialController>(); }

    // Declared before the scene objects, so it is built before them and destroyed after them.
    engine::testing::EngineScope engine;
    const glm::vec2 inside{540.0f, 1170.0f};  // the screen's centre, on the zone
    const glm::vec2 outside{50.0f, 50.0f};
    std::shared_ptr<engine::SceneObject> slideObject = engine::SceneObject::Create("Slide");
    std::shared_ptr<engine::CanvasGroup> slide = slideObject->AddComponent<engine::CanvasGroup>();
    std::shared_ptr<engine::SceneObject> zoomObject = engine::SceneObject::Create("Zoom");
    std::shared_ptr<engine::CanvasGroup> zoom = zoomObject->AddComponent<engine::CanvasGroup>();
    std::shared_ptr<engine::SceneObject> zoneObject = engine::SceneObject::Create("TouchRotationZone");
    std::shared_ptr<engine::RectTransform> zone = zoneObject->AddComponent<engine::RectTransform>();
    std::shared_ptr<engine::SceneObject> cameraObject = engine::SceneObject::Create("Camera");
    std::shared_ptr<engine::Camera> camera = cameraObject->AddComponent<engine::Camera>();
    std::shared_ptr<screens::testing::SubjectStream<TutorialController::LoadGameLevelStream>> loads =
        screens::testing::MakeStream<TutorialController::LoadGameLevelStream>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<screens::testing::FakePopupPhase> popupPhase = std::make_shared<screens::testing::FakePopupPhase>();
    di::Container container;
};

// Follows one run from start to end, including the touches that must not advance it.
TEST_F(GameplayTutorial, TheSlideHintThenTheZoomHintEachDismissedByAFingerLiftedInTheZone) {
    Load(2);
    EXPECT_FALSE(Controller()->HasRunningSequence()) << "only the first level shows the tutorial";

    // Made visible first, so that the zeros checked below can only come from the start of the run.
    slide->SetAlpha(1.0f);
    zoom->SetAlpha(1.0f);
    Load(1);
    EXPECT_EQ(slide->Alpha(), 0.0f);
    EXPECT_EQ(zoom->Alpha(), 0.0f);
    EXPECT_TRUE(Active(slide));
    EXPECT_TRUE(Active(zoom));
    // Uses up exactly the interval before the fade; the next 500 ms are the fade itself, 1.5 s in
    // all.
    Frame(1000ms);
    EXPECT_EQ(slide->Alpha(), 0.0f) << "the slide hint waits a second";
    Frame(500ms);
    EXPECT_EQ(slide->Alpha(), 1.0f);
    // A finished sequence is killed, and its on-kill callback empties the field this reads.
    EXPECT_FALSE(Controller()->HasRunningSequence());

    // Not advanced: a finger lifted outside the zone, one lifted while a popup is up.
    Tap(outside);
    popupPhase->phase = screens::PopupTransitionState::Opened;
    Tap(inside);
    popupPhase->phase = screens::PopupTransitionState::Closed;
    // Long enough for both fades of a wrongly accepted tap to finish, which would leave the slide
    // hint at 0 and the zoom hint at 1.
    Frame(1000ms);
    EXPECT_EQ(slide->Alpha(), 1.0f);
    EXPECT_EQ(zoom->Alpha(), 0.0f);

    // A tap in the zone: the slide hint fades out, then the zoom hint in.
    Tap(inside);
    EXPECT_TRUE(Controller()->HasRunningSequence());
    Frame(500ms);
    EXPECT_EQ(slide->Alpha(), 0.0f);
    Frame(500ms);
    EXPECT_EQ(zoom->Alpha(), 1.0f);
    EXPECT_FALSE(Controller()->HasRunningSequence());

    // The next one: the zoom hint fades out and goes.
    Tap(inside);
    // Slightly longer than the 500 ms fade, so the callback that deactivates the zoom hint has run
    // too.
    Frame(520ms);
    EXPECT_EQ(zoom->Alpha(), 0.0f);
    EXPECT_FALSE(Active(zoom));
    EXPECT_TRUE(Active(slide)) << "the slide hint, transparent, stays until the run ends";
    EXPECT_FALSE(Controller()->HasRunningSequence());

    // The menu stream calls EndRun inside Set, so no frame is needed before the checks.
    menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Closing | TransitionState::Opening);
    EXPECT_FALSE(Active(slide));
    EXPECT_FALSE(Active(zoom));
}

// Covers a touch that arrives before the first hint has finished appearing.
TEST_F(GameplayTutorial, ATouchStopsTheSlideFadeWhereItStandsAndTheSameLiftDoesNotDismissTheZoomHint) {
    Load(1);
    // One second of waiting plus 250 ms of the 500 ms fade.
    Frame(1250ms);  // half way into the slide hint's fade
    const float halfWay = slide->Alpha();
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 1.0f);

    // One lift only: the zoom hint is still there after it, though frames with no touch come after.
    Tap(inside);
    // Time for the slide hint to fade out and the zoom hint to fade in. Had the same lift counted
    // twice, the zoom hint would be transparent and inactive by now.
    Frame(1000ms);
    EXPECT_EQ(slide->Alpha(), 0.0f);
    EXPECT_EQ(zoom->Alpha(), 1.0f);
    EXPECT_TRUE(Active(zoom));
}

// Covers the two ways a run is cut short: a screen that ends it, and a new load that replaces it.
TEST_F(GameplayTutorial, LeavingMidRunHidesBothHintsAndRetryingShowsItAgainFromTheSlideHint) {
    Load(1);
    Frame(1250ms);
    menu->Set(MenuType::InGameMenu, MenuType::SplashMenu, TransitionState::Closing | TransitionState::Opening);
    EXPECT_FALSE(Active(slide));
    EXPECT_FALSE(Active(zoom));
    EXPECT_FALSE(Controller()->HasRunningSequence());
    // The opening sequence has no canvas to reset when killed, so the opacity stays part way
    // instead of dropping to 0.
    const float stopped = slide->Alpha();
    // The fade had only 250 ms left, so it would have reached 1 by now if it were still running.
    Frame(1000ms);
    EXPECT_EQ(slide->Alpha(), stopped) << "the fade stopped with the run";
    Tap(inside);  // no run: nothing to advance
    EXPECT_FALSE(Controller()->HasRunningSequence());

    // Retried from the pause screen mid-run: the run starts again from its first step.
    menu->Set(MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Closing | TransitionState::Opening);
    // The menu had to leave the splash screen first, or this run would end as it starts.
    Load(1);
    Frame(1500ms);
    Tap(inside);
    Frame(1000ms);
    EXPECT_EQ(zoom->Alpha(), 1.0f);
    // Loaded again with no menu change, so StartRun itself must drop the old run and zero the zoom
    // hint.
    Load(1);
    EXPECT_TRUE(Active(slide));
    EXPECT_TRUE(Active(zoom));
    EXPECT_EQ(zoom->Alpha(), 0.0f);
    Frame(1500ms);
    EXPECT_EQ(slide->Alpha(), 1.0f);
    EXPECT_EQ(zoom->Alpha(), 0.0f);
}

}  // namespace
}  // namespace gameplay
