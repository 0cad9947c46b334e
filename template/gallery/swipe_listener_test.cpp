/*
 * Tests the swipe gesture and the rule that allows it, without a real category controller.
 * SwipeWorld connects a SwipeListener to a fake navigation that records its steps, and plays drags
 * against a clock moved by hand. RuleWorld adds fake views and popups and the animator
 * dispatchers, then starts the real SwipeListenerController. The first two tests switch the
 * listener themselves, while the last one sends signals and checks what the controller does with
 * it.
 */
#include "template/gallery/swipe_listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/screen_fakes.h"
#include "template/gallery/testing/gallery_fakes.h"

namespace baselode {
namespace {

using std::chrono::milliseconds;

// Counts the swipe steps.
struct FakeNavigation final : ICategoryNavigation {
    bool UpdateEnabled() const override { return true; }
    void SetUpdateEnabled(bool) override {}
    void SetNextCategoryToCurrent() override { steps.push_back("next"); }
    void SetPreviousCategoryToCurrent() override { steps.push_back("previous"); }
    // Keeps direction and order, so one comparison catches a wrong, a missing and a repeated step.
    std::vector<std::string> steps;
};

// The scope is declared first, so it is set up before the listener and the container and torn down
// after them.
struct SwipeWorld {
    engine::testing::EngineScope scope;
    std::shared_ptr<FakeNavigation> navigation = std::make_shared<FakeNavigation>();
    std::shared_ptr<SwipeListener> listener = std::make_shared<SwipeListener>();
    di::Container container;

    SwipeWorld() {
        container.Bind<ICategoryNavigation>().FromInstance(navigation);
        container.Inject(listener);
        listener->minDistance = 100.0f;
        listener->maxTime = 0.5f;
    }
    // Moving the clock between the two calls makes duration the elapsed time the listener
    // measures, with no real waiting. Only the end point is shifted by dy.
    void Drag(float fromX, float toX, milliseconds duration, float dy = 0.0f) {
        listener->OnBeginDrag({fromX, 300.0f});
        scope.time.Clock().Advance(duration);
        listener->OnEndDrag({toX, 300.0f + dy});
    }
};

TEST(TemplateSwipe, ASwipeIsAQuickEnoughAndLongEnoughHorizontalDrag) {
    struct Row {
        float fromX, toX;
        milliseconds duration;
        float dy;
        std::vector<std::string> steps;
    };
    // The limits are those of SwipeWorld, 100 pixels and 0.5 seconds. From 500 to 400 is exactly
    // 100 and counts, while 500 to 401 is 99 and does not. The third row also sits 1 ms below the
    // time limit, so it tests both edges at once.
    const std::vector<Row> rows = {
        {500, 300, milliseconds(200), 0, {"next"}},      // leftwards
        {300, 500, milliseconds(200), 0, {"previous"}},  // rightwards
        {500, 400, milliseconds(499), 0, {"next"}},      // the distance equals minDistance
        {500, 401, milliseconds(200), 0, {}},            // too short
        {500, 300, milliseconds(500), 0, {}},            // exactly maxTime is too slow
        {500, 300, milliseconds(200), 900, {"next"}},    // the vertical distance is not looked at
    };
    for (const Row& row : rows) {
        // A new world for each row keeps the steps of earlier rows out of the comparison.
        SwipeWorld world;
        world.listener->SetEnabled(true);
        world.Drag(row.fromX, row.toX, row.duration, row.dy);
        EXPECT_EQ(world.navigation->steps, row.steps)
            << row.fromX << " -> " << row.toX << " in " << row.duration.count() << " ms";
    }
}

TEST(TemplateSwipe, DisablingDropsTheDragAndADragBegunWhileDisabledIsNoSwipe) {
    SwipeWorld world;
    EXPECT_FALSE(world.listener->Enabled());
    // Begun while disabled (the swipe rule disables it when it starts), ended once enabled.
    world.listener->SetEnabled(false);
    // This call stores nothing and leaves the cancelled flag set by the line above. Enabling does
    // not clear that flag, so the end of the drag is refused.
    world.listener->OnBeginDrag({500, 0});
    world.listener->SetEnabled(true);
    world.listener->OnEndDrag({100, 0});
    // Disabled and enabled again while the finger is down.
    world.listener->OnBeginDrag({500, 0});
    world.listener->SetEnabled(false);
    world.listener->SetEnabled(true);
    // The drag covers 400 pixels and the clock has not moved, so the distance and time limits
    // would accept it. The cancelled flag is what stops it.
    world.listener->OnEndDrag({100, 0});
    EXPECT_TRUE(world.navigation->steps.empty());
    // A drag begun while enabled clears the flag, so dropping one drag does not affect the next.
    world.Drag(500, 100, milliseconds(10));
    EXPECT_EQ(world.navigation->steps, (std::vector<std::string>{"next"}));
}

// The views and animators the swipe rule watches.
using testing::FakePopups;
using testing::TestPopup;
using FakeViews = testing::FakeGalleryViews;

using LevelListAnimator = ui::GeneratedEventDispatcher::ShowHideLeftRightAC::ShowHideLeftRightACDispatcher;
using LevelMenuAnimator = ui::GeneratedEventDispatcher::ListLevelMenuAC::ListLevelMenuACDispatcher;

// Derives from SwipeWorld so that the listener the test drags is the one the controller switches.
struct RuleWorld : SwipeWorld {
    std::shared_ptr<FakeViews> views = std::make_shared<FakeViews>();
    std::shared_ptr<FakePopups> popups = std::make_shared<FakePopups>();
    std::shared_ptr<LevelListAnimator> levelList = std::make_shared<LevelListAnimator>();
    std::shared_ptr<LevelMenuAnimator> levelMenu = std::make_shared<LevelMenuAnimator>();
    std::shared_ptr<PlayingLevelListItemAnimationStream> tiles =
        std::make_shared<PlayingLevelListItemAnimationStream>();

    // Everything the controller injects is bound before Start, which brings it to life and lets it
    // subscribe.
    RuleWorld() {
        container.Bind<SwipeListener>().FromInstance(listener);
        container.Bind<ILevelListState, ICategoryCarouselState, ICategoryListEvents>().FromInstance(views);
        container.Bind<screens::IPopupController<TestPopup>>().FromInstance(popups);
        container.Bind<LevelListAnimator>().FromInstance(levelList);
        container.Bind<LevelMenuAnimator>().FromInstance(levelMenu);
        framework::DiContainerExtensions::BindStream<PlayingLevelListItemAnimationStream>(container);
        framework::DiContainerExtensions::BindController<SwipeListenerController<TestPopup>>(container);
        container.Start();
    }
    // Resolves the writing side from the container, so that a dispatch goes through the stream the
    // controller listens to.
    IPlayingLevelListItemAnimationSetter& Tiles() { return *container.Resolve<IPlayingLevelListItemAnimationSetter>(); }
};

TEST(TemplateSwipe, SwipesAreAllowedOnlyWhileTheLevelListIsShownAndAtRest) {
    RuleWorld world;
    EXPECT_FALSE(world.listener->Enabled());  // evaluated at start: the level list is not shown
    // This one change is enough, because the other signals still rest at values that allow swipes.
    world.views->active.SetValue(true);
    EXPECT_TRUE(world.listener->Enabled());

    // Each row has one action that must disable the listener and one that must enable it again.
    // The world is passed in, so the lambdas capture nothing.
    struct Row {
        const char* what;
        std::function<void(RuleWorld&)> block;
        std::function<void(RuleWorld&)> release;
    };
    // The two slide rows end through different shown states, so both hide signals and both shown
    // signals are covered. The last row differs from the rest: it takes away the condition that
    // must be true instead of adding one that must be false.
    const std::vector<Row> rows = {
        {"drag", [](RuleWorld& w) { w.views->dragging.SetValue(true); },
         [](RuleWorld& w) { w.views->dragging.SetValue(false); }},
        {"slide out left to right", [](RuleWorld& w) { w.levelList->BaseLayerHideLeftToRightEnterSubject.OnNext(); },
         [](RuleWorld& w) { w.levelList->BaseLayerDummyTransitionShownEnterSubject.OnNext(); }},
        {"slide out right to left", [](RuleWorld& w) { w.levelList->BaseLayerHideRightToLeftEnterSubject.OnNext(); },
         [](RuleWorld& w) { w.levelList->BaseLayerShownEnterSubject.OnNext(); }},
        {"tile animation", [](RuleWorld& w) { w.Tiles().Dispatch(true); },
         [](RuleWorld& w) { w.Tiles().Dispatch(false); }},
        {"category completed", [](RuleWorld& w) { w.levelMenu->BaseLayerCompleteCategoryEnterSubject.OnNext(); },
         [](RuleWorld& w) { w.levelMenu->BaseLayerCategoryCompletedEnterSubject.OnNext(); }},
        {"carousel", [](RuleWorld& w) { w.views->carousel.SetValue(true); },
         [](RuleWorld& w) { w.views->carousel.SetValue(false); }},
        {"header", [](RuleWorld& w) { w.views->header.SetValue(true); },
         [](RuleWorld& w) { w.views->header.SetValue(false); }},
        {"popup opening", [](RuleWorld& w) { w.popups->Phase(screens::PopupTransitionState::Opening); },
         [](RuleWorld& w) { w.popups->Phase(screens::PopupTransitionState::Closed); }},
        {"popup closing", [](RuleWorld& w) { w.popups->Phase(screens::PopupTransitionState::Closing); },
         [](RuleWorld& w) { w.popups->Phase(screens::PopupTransitionState::Closed); }},
        {"level list hidden", [](RuleWorld& w) { w.views->active.SetValue(false); },
         [](RuleWorld& w) { w.views->active.SetValue(true); }},
    };
    // The rows share one world, so a release that left something blocked would also make the rows
    // after it fail.
    for (const Row& row : rows) {
        row.block(world);
        EXPECT_FALSE(world.listener->Enabled()) << row.what;
        row.release(world);
        EXPECT_TRUE(world.listener->Enabled()) << row.what;
    }

    // A popup opening while the finger is down drops the swipe in progress.
    world.listener->OnBeginDrag({500, 0});
    world.popups->Phase(screens::PopupTransitionState::Opening);
    world.popups->Phase(screens::PopupTransitionState::Closed);
    // The popup has closed and the listener is enabled again by now, so the missing step shows
    // that the drag itself was dropped. No earlier row drags the listener, so the list of steps
    // was empty before.
    world.listener->OnEndDrag({100, 0});
    EXPECT_TRUE(world.navigation->steps.empty());
}

}  // namespace
}  // namespace baselode
