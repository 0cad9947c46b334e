/*
 * Checks the easing formulas against a table at the start, middle and end, then at a few points
 * where a formula changes piece. Curves are checked at their keys, outside them and inside
 * segments, with hand-computed Hermite values. Exact comparison is kept for results that come
 * straight from a key, and tolerances for computed ones.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/tween/ease.h"

namespace {

using tween::AnimationCurve;
using tween::Ease;
using tween::Keyframe;

struct EaseCase {
    Ease ease;
    // Names the failing row, since the checks share one loop.
    const char* name;
    float atHalf;
};

// Values at t = 0.5 worked out by hand from the formulas; every ease is 0 at 0 and 1 at 1.
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 0.29289322f},
    {Ease::OutSine, "OutSine", 0.70710678f},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InExpo, "InExpo", 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.5f},
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InElastic, "InElastic", -0.015625f},
    {Ease::OutElastic, "OutElastic", 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InBounce, "InBounce", 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.5f},
};

TEST(TweenEase, EveryEaseAtStartMiddleAndEnd) {
    for (const auto& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(tween::Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        // Sine, cosine and power results round differently from the decimal table values, hence
        // the tolerance.
        EXPECT_NEAR(tween::Evaluate(c.ease, 0.5f), c.atHalf, 2e-6f);
        EXPECT_NEAR(tween::Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(TweenEase, ShapesBetweenTheTablePoints) {
    // A quarter of the way: the in and out forms mirror each other, and bounce touches the floor at 1/2.75.
    EXPECT_FLOAT_EQ(tween::Evaluate(Ease::InQuad, 0.25f), 0.0625f);
    // OutQuad at 0.25 is 0.4375, and 1 - 0.75² is the same.
    EXPECT_FLOAT_EQ(tween::Evaluate(Ease::OutQuad, 0.25f), 1.0f - tween::Evaluate(Ease::InQuad, 0.75f));
    EXPECT_FLOAT_EQ(tween::Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(tween::Evaluate(Ease::InOutCubic, 0.75f), 0.9375f);
    // Rounding may put this t on either side of the piece boundary, but both pieces give 1 there:
    // the second is 7.5625 * (0.5 / 2.75)² + 0.75.
    EXPECT_NEAR(tween::Evaluate(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-6f);
    EXPECT_EQ(tween::kDefaultEase, Ease::OutQuad);
}

TEST(TweenCurve, PassesThroughItsKeysAndHoldsOutsideThem) {
    const AnimationCurve curve({{1.0f, 2.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f, 2.0f}, {3.0f, 0.0f, -1.0f, 0.0f}});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);  // given out of order, kept in time order
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    // At a key s is 0, so the weights are exactly 1, 0, 0, 0 and equality holds without tolerance.
    EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    // The outer keys' tangents do not extend the curve: it stays at the end value.
    EXPECT_EQ(curve.Evaluate(-5.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(9.0f), 0.0f);
}

TEST(TweenCurve, HermiteSegmentsUseBothTangentsScaledByTheSegmentLength) {
    const AnimationCurve curve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 2.0f, 0.0f, 3.0f}, {3.0f, 0.0f, -1.0f, 0.0f}});
    // Worked by hand: h00..h11 at s = 0.25 are 0.84375, 0.140625, 0.15625, -0.046875.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.140625f * 2.0f + 0.15625f * 2.0f);
    // Here s = 0.25 and the span is 2: 0.84375 * 2 + 0.140625 * 2 * 3 + 0.15625 * 0 + 0.046875 * 2
    // = 2.625. Unscaled tangents would give a different sum.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 2.625f);
    // Flat tangents: the middle of a segment is the mean of its ends.
    const AnimationCurve flat({{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}});
    // Both value weights are 0.5 at the middle, so 0.5 * 1 + 0.5 * 3 = 2.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f).Evaluate(0.3f), 0.3f);
}

TEST(TweenCurve, InfiniteTangentStepsAndAnEmptyCurveIsZero) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
    // The value holds right up to the next key, then jumps at its time.
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    // One key makes no segment; the end checks answer for times on both sides of it.
    EXPECT_EQ(AnimationCurve({{0.5f, 4.0f}}).Evaluate(0.0f), 4.0f);
}

}  // namespace
