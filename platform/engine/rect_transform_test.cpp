/*
 * Checks rectangle layout with worked numbers: each stored value set by hand, then edges and
 * parent size changed, then the element moved between parents. The fixture gives every test a
 * fresh parent and element. The parent has no rectangle above it, so its size is just its size
 * delta, and it spans (-200, -100) to (200, 100); the expected numbers build on that.
 */
#include "platform/engine/rect_transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/vector_matchers.h"

namespace engine {
namespace {

using testing::EngineScope;
using testing::VecNear;

// A 400 x 200 parent centred on the origin, and one element under it.
class RectTransformLayout : public ::testing::Test {
protected:
    RectTransformLayout() {
        parent->SetSizeDelta(glm::vec2(400.0f, 200.0f));
        // Passing false keeps the element's own layout values instead of its place in the world.
        element->SetParent(parent.get(), false);
    }

    // Members are built in order and destroyed in reverse, so the engine scope exists before the
    // objects and outlives these pointers.
    EngineScope engine;
    std::shared_ptr<RectTransform> parent = SceneObject::Create("Parent")->AddComponent<RectTransform>();
    std::shared_ptr<RectTransform> element = SceneObject::Create("Element")->AddComponent<RectTransform>();
};

// The first five vectors are inputs; the rest are the expected results.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;
    glm::vec2 localPosition, offsetMin, offsetMax;
    glm::vec3 lowerLeft, upperRight;  // world corners
};

// Traced for the element hung from the top edge: the anchor point is (0, 100), and -30 puts the
// pivot at y = 70. The pivot is at the element's top and the height is 40, so the rectangle runs
// from -40 to 0 and the world corners from 30 to 70. The offsets are -30 - 40 = -70 and -30.
TEST_F(RectTransformLayout, AnchorsPivotAndSizeGiveTheRectangle) {
    // clang-format off
    const LayoutCase cases[] = {
        // name, anchor min, anchor max, pivot, anchored position, size delta,
        //   rect, local position, offset min, offset max, lower-left and upper-right world corners
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10.0f, 20.0f}, {100.0f, 50.0f},
            {-50.0f, -25.0f, 100.0f, 50.0f}, {10.0f, 20.0f}, {-40.0f, -5.0f}, {60.0f, 45.0f},
            {-40.0f, -5.0f, 0.0f}, {60.0f, 45.0f, 0.0f}},
        {"stretched with a margin", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-20.0f, -10.0f},
            {-190.0f, -95.0f, 380.0f, 190.0f}, {0.0f, 0.0f}, {10.0f, 5.0f}, {-10.0f, -5.0f},
            {-190.0f, -95.0f, 0.0f}, {190.0f, 95.0f, 0.0f}},
        {"hung from the top edge", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {100.0f, 40.0f},
            {-50.0f, -40.0f, 100.0f, 40.0f}, {0.0f, 70.0f}, {-50.0f, -70.0f}, {50.0f, -30.0f},
            {-50.0f, 30.0f, 0.0f}, {50.0f, 70.0f, 0.0f}},
        {"stretched across the middle, pivot at its corner", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {5.0f, 0.0f},
            {-10.0f, 30.0f},
            {0.0f, 0.0f, 390.0f, 30.0f}, {-195.0f, 0.0f}, {5.0f, 0.0f}, {-5.0f, 30.0f},
            {-195.0f, 0.0f, 0.0f}, {195.0f, 30.0f, 0.0f}},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        element->SetAnchorMin(c.anchorMin);
        element->SetAnchorMax(c.anchorMax);
        element->SetPivot(c.pivot);
        element->SetAnchoredPosition(c.anchoredPosition);
        element->SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(element->GetRect(), c.rect);
        // The inputs were chosen so that these results are exact in floats, hence no tolerance.
        // The world corners also pass through TransformPoint and are allowed a small one.
        EXPECT_THAT(glm::vec2(element->LocalPosition()), VecNear(c.localPosition, 0.0f));
        EXPECT_THAT(element->OffsetMin(), VecNear(c.offsetMin, 0.0f));
        EXPECT_THAT(element->OffsetMax(), VecNear(c.offsetMax, 0.0f));
        const auto corners = element->GetWorldCorners();
        // Corners 0 and 2 are opposite ones, so together they fix the whole rectangle.
        EXPECT_THAT(corners[0], VecNear(c.lowerLeft, 1e-4f));
        EXPECT_THAT(corners[2], VecNear(c.upperRight, 1e-4f));
        EXPECT_THAT(element->GetLocalCorners()[1], VecNear(glm::vec3(c.rect.XMin(), c.rect.YMax(), 0.0f), 0.0f));
    }
}

TEST_F(RectTransformLayout, OffsetsAndSizeMoveEdgesAndTheParentsSizeMovesAnchoredChildren) {
    element->SetAnchorMin(glm::vec2(0.0f));
    element->SetAnchorMax(glm::vec2(1.0f));
    // From the default size delta of 100, the lower offset is -50. Moving it to (10, 20) gives
    // size delta (40, 30) and position (30, 35).
    element->SetOffsetMin(glm::vec2(10.0f, 20.0f));
    // The upper offset is now (50, 50), so the change is (-80, -90). That gives size delta (-40,
    // -60) and position (-10, -10), hence 400 - 40 = 360 by 200 - 60 = 140.
    element->SetOffsetMax(glm::vec2(-30.0f, -40.0f));
    EXPECT_EQ(element->GetRect(), (Rect{-180.0f, -70.0f, 360.0f, 140.0f}));
    EXPECT_THAT(element->AnchoredPosition(), VecNear(glm::vec2(-10.0f, -10.0f), 0.0f));

    // The height is fully stretched, so the stored delta becomes 50 - 200 = -150.
    element->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50.0f);
    EXPECT_FLOAT_EQ(element->GetRect().height, 50.0f);
    EXPECT_THAT(element->AnchoredPosition(), VecNear(glm::vec2(-10.0f, -10.0f), 0.0f)) << "the pivot stays put";

    // Anchored to the top edge: a taller parent lifts it, its anchored position unchanged.
    element->SetAnchorMin(glm::vec2(0.5f, 1.0f));
    element->SetAnchorMax(glm::vec2(0.5f, 1.0f));
    element->SetAnchoredPosition(glm::vec2(0.0f, -10.0f));
    parent->SetSizeDelta(glm::vec2(400.0f, 600.0f));
    // The parent's top edge is now at 300, and 300 - 10 = 290.
    EXPECT_THAT(element->LocalPosition(), VecNear(glm::vec3(0.0f, 290.0f, 0.0f), 0.0f));
    EXPECT_THAT(element->AnchoredPosition(), VecNear(glm::vec2(0.0f, -10.0f), 0.0f));

    // The anchor point is (0, 300), so the anchored position becomes (5, 0); z is stored apart
    // from the layout.
    element->SetLocalPosition(glm::vec3(5.0f, 300.0f, 7.0f));
    EXPECT_THAT(element->AnchoredPosition(), VecNear(glm::vec2(5.0f, 0.0f), 0.0f));
    EXPECT_FLOAT_EQ(element->LocalPosition().z, 7.0f);
}

TEST_F(RectTransformLayout, MovingUnderAnotherParentKeepsTheWorldCornersOrTheAnchoredPlace) {
    auto other = SceneObject::Create("Other")->AddComponent<RectTransform>();
    // Both an offset and a scale, so keeping the world corners takes more than a shift of the
    // position.
    other->SetPosition(glm::vec3(1000.0f, 0.0f, 0.0f));
    other->SetLocalScale(glm::vec3(2.0f));
    element->SetAnchoredPosition(glm::vec2(10.0f, 0.0f));
    const auto before = element->GetWorldCorners();

    // Passing true keeps the place in the world, so the stored position must change: (10 - 1000) /
    // 2 = -495 along x.
    element->SetParent(other.get(), true);
    const auto after = element->GetWorldCorners();
    for (int i = 0; i < 4; ++i)
        EXPECT_THAT(after[i], VecNear(before[i], 1e-3f));

    // Now the stored values are kept and the world place may change. The anchors are central and
    // the parent is centred on the origin, so the world position must equal the anchored position.
    element->SetParent(parent.get(), false);
    EXPECT_THAT(element->GetTransform().Position(), VecNear(glm::vec3(element->AnchoredPosition(), 0.0f), 1e-4f));
}

}  // namespace
}  // namespace engine
