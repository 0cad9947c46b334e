#include "ui/list/infinite_list_controller.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/di/container.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "ui/list/infinite_list_installer.h"
#include "ui/testing/list_fixture.h"

namespace ui {
namespace {

using testing::EventCall;
using testing::ListWorld;
using testing::RefreshCall;

class UiInfiniteList : public ::testing::Test {
protected:
    void SetUp() override { engine::InputFeeder::Reset(); }
    void TearDown() override { engine::InputFeeder::Reset(); }

    // Turns the list on with 100-unit items over the 1000-unit mask and lets the passes run once.
    void StartOn(ListWorld& world) {
        world.controller->Initialize();
        world.conf->Enabled.SetValue(true);
        world.conf->ManualDragEnabled.SetValue(true);
        scope.Step();
    }

    // A press at the mask's centre, moved by the given steps (pointer pixels, up positive), one frame each.
    void Press(const ListWorld& world) {
        pointer = world.MaskCentre();
        // A new finger for every press: a finger that lifts and comes down again in the next frame moves.
        ++finger;
        engine::InputFeeder::TouchDown(finger, pointer);
        scope.Step();
    }
    void MoveBy(float dx, float dy) {
        pointer += glm::vec2(dx, dy);
        engine::InputFeeder::TouchMove(finger, pointer);
        scope.Step();
    }
    void Release() {
        engine::InputFeeder::TouchUp(finger);
        scope.Step();
    }

    engine::testing::EngineScope scope;
    glm::vec2 pointer{0.0f};
    int finger = 10;
};

TEST_F(UiInfiniteList, StaysEmptyWhileOffAndRebuildsFromTheStartIndexAtZeroWhenOn) {
    ListWorld world;
    world.conf->StartElementIndex.SetValue(5);
    world.controller->Initialize();
    // The rebuild handler runs for both replaying properties at once: two reports of the (zero) over-drag.
    EXPECT_EQ(world.conf->overDrags, (std::vector<float>{0.0f, 0.0f}));
    scope.Step(3);
    EXPECT_TRUE(world.controller->SpawnedItems().empty());
    EXPECT_TRUE(world.conf->refreshes.empty());

    world.conf->Enabled.SetValue(true);
    // 1000 units of mask, 100 per item: ten items fill it, the eleventh passes the pop line.
    EXPECT_EQ(world.Indexes(), (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(world.ContainerY(), 0.0f);
    EXPECT_EQ(world.pool->NumActive(), 11u);
    // Every item placed but the last is fully visible, the last partly.
    ASSERT_EQ(world.conf->events.size(), 11u);
    EXPECT_EQ(world.conf->events.front(), (EventCall{5, ItemEventInformation::BecomeFullyVisible}));
    EXPECT_EQ(world.conf->events.back(), (EventCall{15, ItemEventInformation::BecomePartiallyVisible}));

    // Off: every item hidden at once and back in the pool; the change of StartIndex alone does nothing.
    world.conf->refreshes.clear();
    world.conf->StartElementIndex.SetValue(0);
    EXPECT_TRUE(world.conf->refreshes.empty());
    world.conf->Enabled.SetValue(false);
    EXPECT_EQ(world.conf->refreshes.size(), 11u);
    for (const auto& call : world.conf->refreshes)
        EXPECT_EQ(call.reason, RefreshReason::HideInstant);
    EXPECT_TRUE(world.controller->SpawnedItems().empty());
    EXPECT_EQ(world.pool->NumActive(), 0u);
    EXPECT_EQ(world.pool->NumTotal(), 11u);

    world.conf->Enabled.SetValue(true);
    EXPECT_EQ(world.Indexes().front(), 0);
    EXPECT_EQ(world.pool->NumTotal(), 11u);  // reused, none made
}

TEST_F(UiInfiniteList, APressBelowTheThresholdOrMoreSidewaysNeverDrags) {
    ListWorld world;
    world.conf->ListScrollThreshold.SetValue(20.0f);
    StartOn(world);

    Press(world);
    MoveBy(0.0f, 10.0f);
    MoveBy(0.0f, 9.0f);
    EXPECT_FALSE(world.controller->Dragging());
    EXPECT_EQ(world.ContainerY(), 0.0f);
    Release();

    Press(world);
    MoveBy(40.0f, 30.0f);
    MoveBy(0.0f, 0.0f);
    EXPECT_FALSE(world.controller->Dragging());
    Release();
    EXPECT_TRUE(world.conf->drags.empty());
    EXPECT_EQ(world.ContainerY(), 0.0f);
}

TEST_F(UiInfiniteList, ADragFollowsTheFingerThenGlidesOnWithTheLastMovement) {
    ListWorld world;
    world.conf->ListScrollThreshold.SetValue(20.0f);
    world.conf->ListGeometricDrag.SetValue(0.5f);
    world.conf->ListLinearDrag.SetValue(1.0f);
    StartOn(world);

    Press(world);
    MoveBy(0.0f, 30.0f);  // passes the threshold: the drag begins, nothing moves yet
    EXPECT_TRUE(world.controller->Dragging());
    EXPECT_EQ(world.conf->drags, (std::vector<bool>{true}));
    EXPECT_EQ(world.ContainerY(), 0.0f);
    MoveBy(0.0f, 50.0f);
    EXPECT_EQ(world.ContainerY(), 50.0f);
    MoveBy(0.0f, 40.0f);
    EXPECT_EQ(world.ContainerY(), 90.0f);

    // Release: the last frame's 40 units become the speed; it moves in the same frame's glide... from the next.
    world.conf->overDrags.clear();
    Release();
    EXPECT_FALSE(world.controller->Dragging());
    EXPECT_EQ(world.conf->drags, (std::vector<bool>{true, false}));
    EXPECT_EQ(world.controller->CurrentSpeed(), 40.0f);
    scope.Step();
    EXPECT_EQ(world.ContainerY(), 130.0f);
    EXPECT_EQ(world.controller->CurrentSpeed(), 19.0f);  // 40 x 0.5 - 1
    // 19 -> 8.5 -> 3.25 -> 0.625; the linear drag is taken after the factor, so a slow glide swings back.
    scope.Step(4);
    EXPECT_FLOAT_EQ(world.ContainerY(), 130.0f + 19.0f + 8.5f + 3.25f + 0.625f);
    EXPECT_EQ(world.controller->CurrentSpeed(), -0.3125f);
    // The items followed: the top ones left past the depop margin, new ones came in below.
    EXPECT_EQ(world.Indexes().front(), 1);
}

TEST_F(UiInfiniteList, WithTheLevelListsTuningAGlideComesToAStopAtTheSmallestFloat) {
    ListWorld world;
    world.conf->ListScrollThreshold.SetValue(1.0f);
    world.conf->ListGeometricDrag.SetValue(0.9999f);
    world.conf->ListLinearDrag.SetValue(1.0f);
    StartOn(world);
    Press(world);
    MoveBy(0.0f, 5.0f);
    MoveBy(0.0f, 30.0f);
    Release();
    int frames = 0;
    while (world.controller->CurrentSpeed() != 0.0f && frames < 200) {
        scope.Step();
        ++frames;
    }
    EXPECT_EQ(world.controller->CurrentSpeed(), 0.0f);
    EXPECT_GT(frames, 30);
    const float stopped = world.ContainerY();
    scope.Step(5);
    EXPECT_EQ(world.ContainerY(), stopped);
}

TEST_F(UiInfiniteList, APressAnywhereStopsTheGlideAndGeometricDragZeroStopsAfterOneStep) {
    ListWorld world;
    world.conf->ListGeometricDrag.SetValue(1.0f);
    world.conf->ListScrollThreshold.SetValue(1.0f);
    StartOn(world);
    Press(world);
    MoveBy(0.0f, 5.0f);
    MoveBy(0.0f, 20.0f);
    Release();
    scope.Step(3);
    EXPECT_EQ(world.controller->CurrentSpeed(), 20.0f);  // drag 1, linear 0: never slows down
    // A press outside the mask still stops it.
    engine::InputFeeder::TouchDown(1, glm::vec2(10.0f, 10.0f));
    scope.Step();
    EXPECT_EQ(world.controller->CurrentSpeed(), 0.0f);
    engine::InputFeeder::TouchUp(1);
    scope.Step();

    world.conf->ListGeometricDrag.SetValue(0.0f);
    Press(world);
    MoveBy(0.0f, 5.0f);
    MoveBy(0.0f, 20.0f);
    Release();
    const float before = world.ContainerY();
    scope.Step(3);
    EXPECT_EQ(world.ContainerY(), before + 20.0f);
}

TEST_F(UiInfiniteList, PullingPastTheTopReportsTheOverDragAndTheListStaysPut) {
    ListWorld world;
    world.conf->ListScrollThreshold.SetValue(1.0f);
    StartOn(world);
    Press(world);
    MoveBy(0.0f, -5.0f);  // threshold passed (pulling down)
    world.conf->overDrags.clear();
    MoveBy(0.0f, -30.0f);
    EXPECT_EQ(world.ContainerY(), 0.0f);
    ASSERT_FALSE(world.conf->overDrags.empty());
    EXPECT_FLOAT_EQ(world.conf->overDrags.back(), 30.0f);
    MoveBy(0.0f, -20.0f);
    EXPECT_FLOAT_EQ(world.conf->overDrags.back(), 50.0f);
    MoveBy(0.0f, 10.0f);  // back towards the list: no space to correct, the report drops to 0
    EXPECT_EQ(world.conf->overDrags.back(), 0.0f);
    EXPECT_EQ(world.ContainerY(), 10.0f);
    MoveBy(0.0f, -40.0f);
    world.conf->overDrags.clear();
    world.conf->drags.clear();
    Release();
    // Release: 0, then the drag's end.
    ASSERT_FALSE(world.conf->overDrags.empty());
    EXPECT_EQ(world.conf->overDrags.front(), 0.0f);
    EXPECT_EQ(world.conf->drags, (std::vector<bool>{false}));
}

TEST_F(UiInfiniteList, TheBottomEndStopsAGlideHardWithTheLastItemOnTheMasksBottom) {
    ListWorld world;
    world.conf->count = 15;
    world.conf->ListGeometricDrag.SetValue(1.0f);
    world.conf->ListScrollThreshold.SetValue(1.0f);
    StartOn(world);
    Press(world);
    MoveBy(0.0f, 5.0f);
    MoveBy(0.0f, 200.0f);
    Release();
    scope.Step(20);
    // 15 items of 100 over 1000 of mask: at most 500 up.
    EXPECT_FLOAT_EQ(world.ContainerY(), 500.0f);
    EXPECT_EQ(world.controller->CurrentSpeed(), 0.0f);
    EXPECT_EQ(world.Indexes().back(), 15);  // one filler below the last element
}

TEST_F(UiInfiniteList, AShortListStaysOnTheMasksTop) {
    ListWorld world;
    world.conf->count = 3;
    world.conf->ListScrollThreshold.SetValue(1.0f);
    StartOn(world);
    Press(world);
    MoveBy(0.0f, 5.0f);
    MoveBy(0.0f, 100.0f);
    Release();
    scope.Step(2);
    EXPECT_FLOAT_EQ(world.ContainerY(), 0.0f);
}

TEST_F(UiInfiniteList, VisibilityIsReportedOncePerChange) {
    ListWorld world;
    StartOn(world);
    world.conf->events.clear();
    scope.Step(3);
    EXPECT_TRUE(world.conf->events.empty());
    // Half an item up: the top item becomes partly visible, reported once.
    auto position = world.container->AnchoredPosition();
    world.container->SetAnchoredPosition(position + glm::vec2(0.0f, 50.0f));
    scope.Step(3);
    EXPECT_EQ(std::count(world.conf->events.begin(), world.conf->events.end(),
                         EventCall{0, ItemEventInformation::BecomePartiallyVisible}),
              1);
}

TEST_F(UiInfiniteList, AFlingPastEveryItemRestartsFromIndexZeroAtPositionZero) {
    ListWorld world;
    world.conf->count = 100000;
    StartOn(world);
    world.container->SetAnchoredPosition(glm::vec2(0.0f, 50000.0f));
    scope.Step();
    // Filled down from 0 at position zero, then one filler above the top edge.
    EXPECT_EQ(world.Indexes().front(), -1);
    EXPECT_EQ(world.Indexes()[1], 0);
    EXPECT_EQ(world.ContainerY(), 0.0f);
}

TEST_F(UiInfiniteList, AnUpwardsListAsksForNegatedIndexesFromItsBottom) {
    ListWorld world;
    world.conf->StartElementIndex.SetValue(3);
    world.conf->ListReactiveOrientation.SetValue(Orientation::Upwards);
    world.controller->Initialize();
    world.conf->Enabled.SetValue(true);
    ASSERT_FALSE(world.conf->refreshes.empty());
    EXPECT_EQ(world.conf->refreshes.front(), (RefreshCall{-3, RefreshReason::Show}));
    // Its bottom item sits on the container's bottom edge.
    const auto bottom = world.controller->SpawnedItems().back().second->RootRectTransform()->GetWorldCorners()[0].y;
    EXPECT_FLOAT_EQ(bottom, world.MaskBottom());
}

TEST_F(UiInfiniteList, ManualRefreshAndApplyToAllUseTheControllersIndexes) {
    engine::ScopedLogCapture log;
    ListWorld world;
    StartOn(world);
    world.conf->refreshes.clear();
    world.conf->events.clear();
    world.conf->ListManualRefreshFromIndexIntentSubject.OnNext(2);
    EXPECT_EQ(world.conf->refreshes, (std::vector<RefreshCall>{{2, RefreshReason::ManualRefresh}}));
    // Told again even though it did not change.
    EXPECT_EQ(world.conf->events, (std::vector<EventCall>{{2, ItemEventInformation::BecomeFullyVisible}}));

    world.conf->ListManualRefreshFromIndexIntentSubject.OnNext(70);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "Index 70 not found when ask for Manual Refresh"));
    // The intent still listens after the failure.
    world.conf->ListManualRefreshFromIndexIntentSubject.OnNext(3);
    EXPECT_EQ(world.conf->refreshes.back(), (RefreshCall{3, RefreshReason::ManualRefresh}));

    std::vector<std::int32_t> seen;
    world.conf->ListApplyOnAllListElementsIntentSubject.OnNext(
        [&](const InfiniteListV3Controller<testing::TestListItem>::ItemList& items) {
            for (const auto& [index, item] : items)
                seen.push_back(index);
        });
    EXPECT_EQ(seen, world.Indexes());
}

TEST_F(UiInfiniteList, AnItemWithoutSizeIsRefusedAndStaysInThePool) {
    engine::ScopedLogCapture log;
    ListWorld world;
    world.conf->badIndex = 4;
    for (const float bad :
         {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        log.Sink().Clear();
        world.conf->badSize = bad;
        world.controller->Dispose();
        world.controller = std::make_shared<InfiniteListV3Controller<testing::TestListItem>>(world.conf, world.pool);
        world.conf->Enabled.SetValue(false);
        world.controller->Initialize();
        world.conf->Enabled.SetValue(true);
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error,
                                        "Item size should NEVER be <= 0, even for deactivated items !"))
            << bad;
        EXPECT_EQ(world.Indexes(), (std::vector<std::int32_t>{0, 1, 2, 3}));
        // The refused item went back: every item the pool handed out is in the list.
        EXPECT_EQ(world.pool->NumActive(), world.controller->SpawnedItems().size());
        world.conf->Enabled.SetValue(false);
    }
}

TEST_F(UiInfiniteList, AMaskWithoutHeightIsAnErrorAndAContainerScaledToNothingStopsTheFill) {
    engine::ScopedLogCapture log;
    {
        ListWorld world;
        world.mask->SetSizeDelta(glm::vec2(1000.0f, 0.0f));
        world.controller->Initialize();
        world.conf->Enabled.SetValue(true);
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "List is enabled and mask size is <= 0 !"));
        EXPECT_TRUE(world.controller->SpawnedItems().empty());
    }
    {
        log.Sink().Clear();
        ListWorld world;
        world.container->SetLocalScale(glm::vec3(1.0f, 0.0f, 1.0f));
        world.controller->Initialize();
        world.conf->Enabled.SetValue(true);
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "the list stops filling"));
        EXPECT_EQ(world.controller->SpawnedItems().size(), 1u);
    }
}

TEST_F(UiInfiniteList, TheInstallerHandsExistingItemsToThePoolAndInjectsNewOnes) {
    ListWorld world;
    // Two items already under the container.
    for (int i = 0; i < 2; ++i)
        (void)engine::Instantiate(*world.prefab, &world.container->Owner());
    di::Container container;
    container.Bind<IInfiniteListConfiguration<testing::TestListItem>>().FromInstance(world.conf).WithId("Test/List");
    container.Install<InfiniteListV3Installer<testing::TestListItem>>("Test/List");
    container.Start();
    world.conf->Enabled.SetValue(true);
    // Eleven items in the list: the two spares and nine new copies of the source object.
    EXPECT_EQ(world.container->Owner().GetComponentsInChildren<testing::TestListItem>().size(), 11u);
    container.Dispose();
}

}  // namespace
}  // namespace ui
