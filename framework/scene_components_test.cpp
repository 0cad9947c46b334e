/*
 * Runs the scene scripts inside a test engine and checks what they leave in rects, masks, scalers,
 * logs and counters. Tests that load a scene register a builder under an index; the builder runs
 * in a later Step, so switches and screen values must be set before it. Each Step stands for one
 * frame, and a changed layout is expected after the next one. SafeZoneScene and WaitWithTasks hold
 * the wiring that the tests of their groups share. The task and particle tests take no step,
 * because their calls act at once.
 */
#include "framework/scene_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/rx/rx.h"

namespace {

using framework::MissingSceneReferenceException;
using framework::SynchronizedTasks::SynchronizedActionScript;
using framework::SynchronizedTasks::WaitAllExtentionScript;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr float kTolerance = 1e-4f;

// The checks are non-fatal, so a wrong x does not hide a wrong y. A failure points into this
// helper, which is why callers that loop over cases add a SCOPED_TRACE.
void ExpectVec(const glm::vec2& actual, const glm::vec2& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// --- Loading scene ---------------------------------------------------------------------------------------------

TEST(FrameworkSceneLoading, MainSceneIsRequestedAtTheEndOfTheSecondFrame) {
    engine::testing::EngineScope engine;
    // -1 stands for a builder that has not run yet, which frame 0 could not express.
    std::int64_t loadingBuilt = -1;
    std::int64_t mainBuilt = -1;
    engine.scenes.RegisterScene(0, "Loading", [&](engine::SceneBuilder& scene) {
        loadingBuilt = engine.loop.FrameCount();
        scene.CreateObject("Loader")->AddComponent<framework::FakeLoadingAutoLoadNextSceneScript>();
    });
    engine.scenes.RegisterScene(1, "Main", [&](engine::SceneBuilder&) { mainBuilt = engine.loop.FrameCount(); });
    engine.scenes.LoadScene(0);

    engine.Step();  // the loading scene opens and its script starts
    ASSERT_NE(loadingBuilt, -1);
    engine.Step();
    // The script has had two frames by now, but its request is still pending: the main builder has
    // not run and scene 0 stays active.
    EXPECT_EQ(mainBuilt, -1);
    EXPECT_EQ(engine.scenes.ActiveScene().BuildIndex(), 0);

    // A request made in a frame is performed at the start of the next one.
    engine.Step();
    // Compared with the loading frame and not with a fixed number: a loading scene built in frame
    // 1 asks at the end of frame 2, and the main scene is built in frame 3.
    EXPECT_EQ(mainBuilt, loadingBuilt + 2);
    EXPECT_EQ(engine.scenes.ActiveScene().BuildIndex(), 1);
}

// --- Safe zone -------------------------------------------------------------------------------------------------

class FakeSafeArea final : public framework::ISafeAreaProvider {
public:
    // Leaves equal bands on a screen 2340 high: 90 + 2160 + 90.
    engine::Rect area{0.0f, 90.0f, 1080.0f, 2160.0f};
    engine::Rect SafeArea() const override { return area; }
};

class FakeBanner final : public framework::IBannerVisibilityStream {
public:
    // Keeps the latest value for late subscribers, so a test can publish before Load and a script
    // that subscribes while loading would still receive it.
    rx::ReplaySubject<bool> visible{1};
    rx::Subscription Subscribe(rx::ObserverPtr<bool> observer) override { return visible.Subscribe(observer); }
};

// A main scene with a root canvas and a safe-zone panel inside it.
struct SafeZoneScene {
    // The builder reads these switches during Load; changing one afterwards does not alter the
    // scene already built.
    bool container = true;
    bool bindProvider = true;
    bool bindBanner = true;
    bool withCanvas = true;
    bool withScaler = true;
    glm::vec2 reference{1080.0f, 1920.0f};

    // Declared before the component pointers below, so it is destroyed after they have been
    // released.
    engine::testing::EngineScope engine;
    std::shared_ptr<FakeSafeArea> provider = std::make_shared<FakeSafeArea>();
    std::shared_ptr<FakeBanner> banner = std::make_shared<FakeBanner>();
    // These pointers are filled by the builder and are null before Load. The canvas and the scaler
    // stay null when their switch is off.
    std::shared_ptr<engine::Canvas> canvas;
    std::shared_ptr<engine::CanvasScaler> scaler;
    std::shared_ptr<engine::RectTransform> rect;
    std::shared_ptr<engine::RectMask2D> mask;
    std::shared_ptr<framework::SafeZoneScript> zone;

    void Load() {
        // The builder captures this and stays registered in the engine member, so the object must
        // not be copied or moved once Load has been called.
        engine.scenes.RegisterScene(1, "Main", [this](engine::SceneBuilder& scene) {
            auto root = scene.CreateObject("Canvas");
            if (withCanvas) {
                canvas = root->AddComponent<engine::Canvas>();
            } else {
                // The root keeps a rectangle for the panel to sit in, so the canvas is the one
                // thing missing.
                root->AddComponent<engine::RectTransform>();
            }
            if (withScaler) {
                scaler = root->AddComponent<engine::CanvasScaler>();
                scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
                scaler->SetReferenceResolution(reference);
            }
            auto panel = scene.CreateObject("SafeZone", root);
            rect = panel->AddComponent<engine::RectTransform>();
            mask = panel->AddComponent<engine::RectMask2D>();
            zone = panel->AddComponent<framework::SafeZoneScript>();
            zone->noContainerVersion = !container;
            zone->SetRectTransform(rect);
            zone->SetRectMask2D(mask);
            // Null when withScaler is false, which is how a test gives the zone no scaler.
            zone->SetCanvasScaler(scaler);
            if (bindProvider)
                scene.Bind<framework::ISafeAreaProvider>(provider);
            if (bindBanner)
                scene.Bind<framework::IBannerVisibilityStream>(banner);
        });
        engine.scenes.LoadScene(1);
        // Opens the scene and lets the zone fit itself once, so tests can check the result right
        // after Load.
        engine.Step();
    }
};

// One screen and the fit expected for it. Anchors are fractions of the screen size. The reference
// grows along the axis that lost space, so the safe part alone still measures the original
// reference: 1920 * 2340 / 2160 = 2080, and 2080 * 2160 / 2340 is 1920 again.
struct SafeAreaCase {
    const char* name;
    int width;
    int height;
    engine::Rect safeArea;
    glm::vec2 reference;
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
    glm::vec2 fittedReference;
    bool masked;
};

TEST(FrameworkSceneSafeZone, FitsTheRectangleAndTheReferenceResolutionToTheScreensSafeArea) {
    // Bands need not be equal. With only a bottom bar the lower anchor is 100 / 2400 = 0.041667,
    // the upper one is (100 + 2300) / 2400 = 1, and the reference height becomes 1920 * 2400 /
    // 2300 = 2003.4783. The landscape case does the same along x and leaves the height alone.
    const SafeAreaCase cases[] = {
        {"tall phone with bands",
         1080,
         2340,
         {0, 90, 1080, 2160},
         {1080, 1920},
         {0, 0.03846f},
         {1, 0.96154f},
         {1080, 2080},
         true},
        {"whole screen", 1080, 1920, {0, 0, 1080, 1920}, {1080, 1920}, {0, 0}, {1, 1}, {1080, 1920}, false},
        {"landscape notch",
         2340,
         1080,
         {90, 0, 2160, 1080},
         {1920, 1080},
         {0.03846f, 0},
         {0.96154f, 1},
         {2080, 1080},
         true},
        {"bottom bar only",
         1080,
         2400,
         {0, 100, 1080, 2300},
         {1080, 1920},
         {0, 0.041667f},
         {1, 1},
         {1080, 2003.4783f},
         true},
    };
    for (const SafeAreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no anchors, last safe area or fitted reference carry over
        // from the case before.
        SafeZoneScene scene;
        scene.container = false;  // reads the screen itself
        scene.reference = c.reference;
        // The screen must be set before Load, whose step already does the fit that is checked
        // below.
        scene.engine.screen.SetResolution(c.width, c.height);
        scene.engine.screen.SetSafeArea(c.safeArea);
        scene.Load();

        ExpectVec(scene.rect->AnchorMin(), c.anchorMin);
        ExpectVec(scene.rect->AnchorMax(), c.anchorMax);
        // The default tolerance is too tight here: neighbouring floats near 2003 are about 0.00012
        // apart, more than 1e-4.
        ExpectVec(scene.scaler->ReferenceResolution(), c.fittedReference, 1e-2f);
        // The zone keeps the unfitted value, although the scaler itself now holds the fitted one.
        ExpectVec(scene.zone->OriginalReferenceResolution(), c.reference);
        // The mask is needed only when the safe area is smaller than the screen; the whole-screen
        // case leaves it off.
        EXPECT_EQ(scene.mask->Enabled(), c.masked);
        EXPECT_EQ(scene.zone->LastSafeArea(), c.safeArea);
    }
}

TEST(FrameworkSceneSafeZone, ReappliesWhenTheSafeAreaOrTheBannerChanges) {
    SafeZoneScene scene;
    scene.Load();
    ExpectVec(scene.rect->AnchorMin(), {0, 0.03846f});

    // An unchanged safe area is not applied again.
    scene.rect->SetAnchorMin({0.3f, 0.3f});
    scene.engine.Step();
    // 0.3 is a marker that no fit would produce: a second fit would have put back 0 and 0.03846.
    ExpectVec(scene.rect->AnchorMin(), {0.3f, 0.3f});

    // The area comes from the container's provider, not from the screen.
    scene.provider->area = {0, 0, 1080, 2340};
    scene.engine.Step();
    ExpectVec(scene.rect->AnchorMin(), {0, 0});
    // The height is 1920 * 2340 / 2340 = 1920 and not the 2080 of the first fit, so a new fit has
    // to start from the original reference and not from the scaler's current one.
    ExpectVec(scene.scaler->ReferenceResolution(), {1080, 1920});

    // A banner change applies the same safe area again, with room for the banner.
    scene.rect->SetAnchorMin({0.3f, 0.3f});
    scene.banner->visible.OnNext(true);
    // The flag follows the stream at once, while the rectangle waits for the next step.
    EXPECT_TRUE(scene.zone->BannerIsVisible());
    scene.engine.Step();
    ExpectVec(scene.rect->AnchorMin(), {0, 0});
    // The banner takes 60 units at the bottom: the size shrinks by 60, and moving a centred
    // rectangle up by half of that, 30, keeps its top edge in place.
    ExpectVec(scene.rect->AnchoredPosition(), {0, 30});
    ExpectVec(scene.rect->SizeDelta(), {0, -60});

    scene.banner->visible.OnNext(false);
    scene.engine.Step();
    ExpectVec(scene.rect->AnchoredPosition(), {0, 0});
    ExpectVec(scene.rect->SizeDelta(), {0, 0});
}

TEST(FrameworkSceneSafeZone, IgnoresTheBannerWithoutScalerOrWithoutContainer) {
    for (const bool withoutContainer : {false, true}) {
        SCOPED_TRACE(withoutContainer ? "without container" : "without scaler");
        SafeZoneScene scene;
        scene.container = !withoutContainer;
        scene.withScaler = withoutContainer;
        // Published before loading on purpose: the subject would replay it to the zone, so a flag
        // that stays false shows that the zone never subscribed.
        scene.banner->visible.OnNext(true);
        scene.Load();
        scene.engine.Step();

        EXPECT_FALSE(scene.banner->visible.HasObservers());
        EXPECT_FALSE(scene.zone->BannerIsVisible());
        ExpectVec(scene.rect->AnchoredPosition(), {0, 0});
        ExpectVec(scene.rect->SizeDelta(), {0, 0});
    }
}

TEST(FrameworkSceneSafeZone, WithoutContainerReadsTheScreenEvenWhenAProviderIsBound) {
    SafeZoneScene scene;
    scene.container = false;
    // An area unlike the screen's, so a value read from the provider by mistake would show up in
    // LastSafeArea.
    scene.provider->area = {0, 0, 100, 100};
    scene.Load();
    EXPECT_EQ(scene.zone->LastSafeArea(), engine::Screen::DefaultSafeArea);
}

TEST(FrameworkSceneSafeZone, MaskIsOffWhileTheRootCanvasIsDisabled) {
    SafeZoneScene scene;
    scene.Load();
    EXPECT_TRUE(scene.mask->Enabled());
    EXPECT_EQ(scene.zone->RootCanvas(), scene.canvas);

    // The safe area does not change here, so the mask has to follow the canvas state by itself, in
    // both directions.
    scene.canvas->SetEnabled(false);
    scene.engine.Step();
    EXPECT_FALSE(scene.mask->Enabled());

    scene.canvas->SetEnabled(true);
    scene.engine.Step();
    EXPECT_TRUE(scene.mask->Enabled());
}

TEST(FrameworkSceneSafeZone, MissingPartsAreReportedByNameAndTheRestStillWorks) {
    {
        SCOPED_TRACE("no root canvas");
        // Declared before the scene, so the capture is in place while the scene is built and
        // outlives it.
        engine::ScopedLogCapture log;
        SafeZoneScene scene;
        scene.container = false;
        scene.withCanvas = false;
        scene.Load();
        scene.engine.Step();
        // ElementsAre accepts exactly one message, so after two frames this also proves that the
        // error is not repeated every frame.
        EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error),
                    ElementsAre("SafeZoneScript on 'SafeZone': rootCanvas is missing"));
        ExpectVec(scene.rect->AnchorMin(), {0, 0.03846f});
        EXPECT_TRUE(scene.mask->Enabled());
    }
    {
        SCOPED_TRACE("no provider bound");
        engine::ScopedLogCapture log;
        SafeZoneScene scene;
        scene.bindProvider = false;
        scene.Load();
        scene.engine.Step();
        // The provider is looked for in both frames but reported once.
        EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error),
                    ElementsAre("SafeZoneScript on 'SafeZone': safeAreaProvider is missing"));
    }
    {
        SCOPED_TRACE("no banner stream bound");
        engine::ScopedLogCapture log;
        SafeZoneScene scene;
        scene.bindBanner = false;
        scene.Load();
        EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error),
                    ElementsAre("SafeZoneScript on 'SafeZone': bannerVisibilityStream is missing"));
        // A missing banner stream does not stop the fit: 90 / 2340 = 0.03846 as usual.
        ExpectVec(scene.rect->AnchorMin(), {0, 0.03846f});
    }
}

// --- Safe-zone margins -----------------------------------------------------------------------------------------

TEST(FrameworkSceneSafeZoneMargins, MarginsCoverTheScreenOutsideTheSafeArea) {
    engine::testing::EngineScope engine;
    engine::ScopedLogCapture log;
    std::shared_ptr<engine::RectTransform> top, bottom, left, right;
    engine.scenes.RegisterScene(1, "Main", [&](engine::SceneBuilder& scene) {
        auto root = scene.CreateObject("Margins");
        root->AddComponent<engine::Canvas>();
        top = scene.CreateObject("Top", root)->AddComponent<engine::RectTransform>();
        bottom = scene.CreateObject("Bottom", root)->AddComponent<engine::RectTransform>();
        left = scene.CreateObject("Left", root)->AddComponent<engine::RectTransform>();
        right = scene.CreateObject("Right", root)->AddComponent<engine::RectTransform>();
        auto margins = root->AddComponent<framework::SafeZoneMarginsScript>();
        margins->noContainerVersion = true;
        margins->SetTopRectTransform(top);
        margins->SetBottomRectTransform(bottom);
        margins->SetLeftRectTransform(left);
        margins->SetRightRectTransform(right);
    });
    engine.scenes.LoadScene(1);
    engine.Step();

    // The top margin starts where the safe area ends: (90 + 2160) / 2340 = 0.96154.
    ExpectVec(top->AnchorMin(), {0, 0.96154f});
    ExpectVec(top->AnchorMax(), {1, 1});
    ExpectVec(bottom->AnchorMin(), {0, 0});
    ExpectVec(bottom->AnchorMax(), {1, 0.03846f});
    ExpectVec(left->AnchorMin(), {0, 0});
    // The safe area spans the full width, so the side margins collapse to zero width at x = 0 and
    // x = 1 instead of being hidden.
    ExpectVec(left->AnchorMax(), {0, 1});
    ExpectVec(right->AnchorMin(), {1, 0});
    ExpectVec(right->AnchorMax(), {1, 1});

    // Side bands replace the top and bottom ones: 54 / 1080 = 0.05 on the left and (54 + 972) /
    // 1080 = 0.95 on the right, while the top margin collapses to y = 1.
    engine.screen.SetSafeArea({54, 0, 972, 2340});
    engine.Step();
    ExpectVec(left->AnchorMax(), {0.05f, 1});
    ExpectVec(right->AnchorMin(), {0.95f, 0});
    ExpectVec(top->AnchorMin(), {0, 1});
    EXPECT_TRUE(log.Sink().Lines().empty());
}

TEST(FrameworkSceneSafeZoneMargins, MissingMarginIsReportedAndTheOthersStillFit) {
    engine::testing::EngineScope engine;
    engine::ScopedLogCapture log;
    std::shared_ptr<engine::RectTransform> top;
    engine.scenes.RegisterScene(1, "Main", [&](engine::SceneBuilder& scene) {
        auto root = scene.CreateObject("Margins");
        root->AddComponent<engine::Canvas>();
        top = scene.CreateObject("Top", root)->AddComponent<engine::RectTransform>();
        auto margins = root->AddComponent<framework::SafeZoneMarginsScript>();
        margins->noContainerVersion = true;
        margins->SetTopRectTransform(top);
    });
    engine.scenes.LoadScene(1);
    engine.Step(2);

    // Left and right are unset as well, but only the first missing field is named, and only once
    // in two frames. The top margin has its anchors all the same.
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error),
                ElementsAre("SafeZoneMarginsScript on 'Margins': bottomRectTransform is missing"));
    ExpectVec(top->AnchorMin(), {0, 0.96154f});
}

// --- Frame rate and particles ----------------------------------------------------------------------------------

TEST(FrameworkSceneSixtyFps, AsksForSixtyFramesPerSecondAtStart) {
    engine::testing::EngineScope engine;
    engine::SceneObject::Create("Fps")->AddComponent<framework::SixtyFpsScript>();
    // Adding the component changes nothing yet; the rate is set when the script starts in the
    // first step.
    EXPECT_EQ(engine.loop.TargetFrameRate(), -1);
    engine.Step();
    EXPECT_EQ(engine.loop.TargetFrameRate(), 60);
}

TEST(FrameworkSceneParticleSystemEmitExposer, EmitsItsCountAtOnceAndNamesAMissingSystem) {
    engine::testing::EngineScope engine;
    auto object = engine::SceneObject::Create("Burst");
    auto system = object->AddComponent<engine::ParticleSystem>();
    auto exposer = object->AddComponent<framework::ParticleSystemEmitExposer>();
    exposer->SetParticleSystem(system);
    exposer->SetCount(12);

    exposer->Emit();
    EXPECT_EQ(system->EmittedCount(), 12);
    EXPECT_EQ(system->Requests().back(),
              (engine::ParticleSystem::Request{engine::ParticleSystem::RequestKind::Emit, 12}));

    // The local pointer still holds the component, so the exposer must judge by the engine's
    // destroyed state and not by whether the C++ object exists.
    engine::Destroy(system);
    try {
        exposer->Emit();
        // Reached only if Emit did not throw. An exception of another type is not caught here and
        // fails the test too.
        FAIL() << "expected MissingSceneReferenceException";
    } catch (const MissingSceneReferenceException& error) {
        EXPECT_STREQ(error.what(), "ParticleSystemEmitExposer on 'Burst': ps is missing");
        EXPECT_EQ(error.Field(), "ps");
    }
}

// --- Synchronized tasks ----------------------------------------------------------------------------------------

// A wait with `count` tasks wired to it, as a scene builder wires them.
struct WaitWithTasks {
    engine::testing::EngineScope engine;
    std::shared_ptr<WaitAllExtentionScript> wait;
    std::vector<std::shared_ptr<SynchronizedActionScript>> tasks;
    int finished = 0;

    explicit WaitWithTasks(int count) {
        auto root = engine::SceneObject::Create("Wait");
        wait = root->AddComponent<WaitAllExtentionScript>();
        // Captures this, so the fixture must stay in place for as long as the wait can fire.
        wait->OnFinished.AddListener([this] { ++finished; });
        for (int i = 0; i < count; ++i) {
            auto task = root->CreateChild("Task" + std::to_string(i))->AddComponent<SynchronizedActionScript>();
            // A reference that has to be locked at each call, so the wait does not keep a task
            // alive; a task that is gone is skipped and not started.
            const engine::Ref<SynchronizedActionScript> ref(task);
            wait->evt.AddListener([ref](std::function<void()> init, std::function<void()> finish) {
                if (const auto alive = ref.Lock())
                    alive->Invoke(std::move(init), std::move(finish));
            });
            tasks.push_back(task);
        }
    }
};

TEST(FrameworkSceneSynchronizedTasks, FinishedFiresOnceEveryStartedTaskHasFinished) {
    WaitWithTasks waiting(3);
    int started = 0;
    waiting.tasks[1]->OnInvoke.AddListener([&] { ++started; });

    waiting.wait->WaitAll();
    // Each started task adds one, so the count is complete when WaitAll returns, before any task
    // has ended.
    EXPECT_EQ(waiting.wait->Counter(), 3);
    EXPECT_EQ(started, 1);
    // Tasks end in another order than they started, because only the count matters: 3, 2, 1, then
    // 0 fires.
    waiting.tasks[2]->Finish();
    waiting.tasks[0]->Finish();
    EXPECT_EQ(waiting.finished, 0);
    waiting.tasks[1]->Finish();
    EXPECT_EQ(waiting.finished, 1);

    // The counter lives on: a second wait fires again.
    waiting.wait->WaitAll();
    for (const auto& task : waiting.tasks)
        task->Finish();
    EXPECT_EQ(waiting.finished, 2);
}

TEST(FrameworkSceneSynchronizedTasks, WithoutListenersNothingFires) {
    WaitWithTasks waiting(0);
    waiting.wait->WaitAll();
    // The signal comes from a task's end that brings the count to 0, so a wait without tasks never
    // fires and a caller cannot rely on OnFinished there.
    EXPECT_EQ(waiting.wait->Counter(), 0);
    EXPECT_EQ(waiting.finished, 0);
}

TEST(FrameworkSceneSynchronizedTasks, WorkThatEndsAtOnceIsCountedAndFiresBeforeTheNextStarts) {
    WaitWithTasks waiting(2);
    // The listener is stored in the very task it finishes, so capturing a shared_ptr would make a
    // cycle that keeps the task alive.
    const engine::Ref<SynchronizedActionScript> instant(waiting.tasks[0]);
    instant->OnInvoke.AddListener([instant] { instant->Finish(); });

    waiting.wait->WaitAll();
    // The first task must be counted before its OnInvoke runs: the count goes 0, 1, 0 and fires,
    // then the second task raises it to 1 again. One WaitAll can therefore fire more than once.
    EXPECT_EQ(waiting.finished, 1);  // the count came back to 0 before the second task started
    EXPECT_EQ(waiting.wait->Counter(), 1);
    waiting.tasks[1]->Finish();
    EXPECT_EQ(waiting.finished, 2);
}

TEST(FrameworkSceneSynchronizedTasks, AnEndReportedTwiceDoesNotEndTheWaitForTheOthers) {
    WaitWithTasks waiting(2);
    waiting.tasks[0]->Finish();  // nothing started: nothing to finish
    waiting.wait->WaitAll();
    waiting.tasks[0]->Finish();
    waiting.tasks[0]->Finish();
    // The repeated end is ignored: the count goes from 2 to 1 and stays there. Counting it would
    // reach 0 and fire while the second task is still running.
    EXPECT_EQ(waiting.wait->Counter(), 1);
    EXPECT_EQ(waiting.finished, 0);
    waiting.tasks[1]->Finish();
    EXPECT_EQ(waiting.finished, 1);
}

}  // namespace
