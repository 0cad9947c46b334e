/*
 * Checks the scroll view's three behaviours on real scene objects: dragging by axis, reading and
 * setting the normalized horizontal position, and announcing the start of a drag. The tests watch
 * the content's anchored position as well as the returned values, so a call that reports one thing
 * and moves another is caught. Each test opens its engine scope before it creates objects.
 */
#include "platform/engine/scroll_rect.h"

#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"

namespace engine {
namespace {

using testing::EngineScope;

TEST(EngineScrollRect, DragsItsContentOnTheAxesThatScrollWhileEnabled) {
    EngineScope engine;
    auto view = SceneObject::Create("ScrollRect");
    auto scroll = view->AddComponent<ScrollRect>();
    auto content = view->CreateChild("Content")->AddComponent<RectTransform>();
    EXPECT_FALSE(scroll->Drag({1.0f, 1.0f})) << "no content";
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    // With the horizontal axis off, the 5 is dropped and the 30 still counts as a move.
    EXPECT_TRUE(scroll->Drag({5.0f, 30.0f}));
    EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0.0f, 30.0f));
    scroll->SetVertical(false);
    // Both axes are off now, so the step is zero and the call reports no move.
    EXPECT_FALSE(scroll->Drag({5.0f, 30.0f}));
    scroll->SetVertical(true);
    scroll->SetEnabled(false);
    // The vertical axis is on again, so only the disabled state can refuse this drag.
    EXPECT_FALSE(scroll->Drag({0.0f, 30.0f}));
    EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0.0f, 30.0f));
}

// A 100-wide view over 300-wide content (room 200), the content a child of the view and anchored at its left.
TEST(EngineScrollRect, ReadsAndSetsTheHorizontalPositionOverTheContentsRoom) {
    EngineScope engine;
    auto view = SceneObject::Create("ScrollRect");
    auto viewRect = view->AddComponent<RectTransform>();
    viewRect->SetSizeDelta({100.0f, 50.0f});
    auto scroll = view->AddComponent<ScrollRect>();
    auto content = view->CreateChild("Content")->AddComponent<RectTransform>();
    content->SetAnchorMin({0.0f, 0.5f});
    content->SetAnchorMax({0.0f, 0.5f});
    content->SetPivot({0.0f, 0.5f});
    content->SetSizeDelta({300.0f, 50.0f});
    EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f) << "no content";
    scroll->SetContent(content);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    // The order goes forwards and backwards, so each target is reached from a different start. A
    // position of 0.15 over a room of 200 puts the content at -30.
    for (const float wanted : {0.5f, 1.0f, 0.15f, 0.0f}) {
        scroll->SetHorizontalNormalizedPosition(wanted);
        EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -200.0f * wanted);
        EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), wanted, 1e-6f);
    }
    scroll->SetHorizontalNormalizedPosition(3.0f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -200.0f) << "clamped to the right end";
    // A scaled view: the same reading, the content moving in its parent's units.
    view->GetTransform().SetLocalScale(glm::vec3(2.0f));
    // The content is scaled along with its parent, so in the view's space the room is still 200
    // and 0.25 gives -50. The shift is doubled on its way to world space and halved again on its
    // way into the parent's.
    scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -50.0f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.25f, 1e-6f);
    // Content narrower than the view: no room, 0 on the left edge, 1 once moved left of it; setting does nothing.
    content->SetSizeDelta({60.0f, 50.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    // The room is 60 - 100 = -40 here, so the reading comes from comparing left edges, not from a
    // division.
    content->SetAnchoredPosition({-10.0f, 0.0f});
    EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 1.0f);
    scroll->SetHorizontalNormalizedPosition(0.0f);
    EXPECT_EQ(content->AnchoredPosition(), glm::vec2(-10.0f, 0.0f));
}

TEST(EngineScrollRect, PublishesTheStartOfEachDragGesture) {
    EngineScope engine;
    auto scroll = SceneObject::Create("ScrollRect")->AddComponent<ScrollRect>();
    int begins = 0;
    auto subscription = scroll->OnBeginDragAsObservable().Subscribe([&](const rx::Unit&) { ++begins; });
    scroll->BeginDrag();
    scroll->BeginDrag();
    // Two calls give two events: nothing merges them, and no Drag is needed in between.
    EXPECT_EQ(begins, 2);
    subscription->Dispose();
}

}  // namespace
}  // namespace engine
