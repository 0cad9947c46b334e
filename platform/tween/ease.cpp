/*
 * Computes progress in two ways: by a fixed formula chosen by ease, or by interpolating between
 * keyframes. The formulas take t as given, without clamping, so InQuad at 1.5 yields 2.25. A curve
 * sorts its keys once on construction, and its evaluation depends on that order.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tween {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of equal steepness, each moved to its own centre and floor (0, 0.75, 0.9375,
// 0.984375), meeting at 1. For t = 0.5 the second applies: 7.5625 * 0.04545² + 0.75 = 0.765625.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// OutBounce turned around both axes: at 0.5 it gives 1 - 0.765625 = 0.234375.
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return -std::cos(t * kHalfPi) + 1.0f;
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            // Doubling gives each half its own 0..1 range. For 0.75, t becomes 1.5, then 0.5, and
            // the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
            t *= 2.0f;
            if (t < 1.0f)
                return 0.5f * t * t;
            t -= 1.0f;
            return -0.5f * (t * (t - 2.0f) - 1.0f);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case Ease::InOutCubic:
            t *= 2.0f;
            if (t < 1.0f)
                return 0.5f * t * t * t;
            // Shifting by 2 runs the second half from -1 to 0: 0.75 becomes -0.5, giving 0.5 *
            // (-0.125 + 2) = 0.9375.
            t -= 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        case Ease::InExpo:
            // The power is still 2^-10, about 0.001, at t = 0, so the start is pinned to exactly
            // 0; OutExpo needs the same at its end.
            return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t == 1.0f ? 1.0f : -std::pow(2.0f, -10.0f * t) + 1.0f;
        case Ease::InOutExpo:
            if (t == 0.0f)
                return 0.0f;
            if (t == 1.0f)
                return 1.0f;
            t *= 2.0f;
            if (t < 1.0f)
                return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
            t -= 1.0f;
            return 0.5f * (-std::pow(2.0f, -10.0f * t) + 2.0f);
        case Ease::InBack: {
            // The result is negative while t < s / (s + 1), about 0.63, which is the pull
            // backwards.
            const float s = kBackOvershoot;
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            const float s = kBackOvershoot;
            t -= 1.0f;
            return t * t * ((s + 1.0f) * t + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would also halve the pull. The larger s makes up
            // for it: the dip stays near 0.1, as in InBack.
            const float s = kBackOvershoot * 1.525f;
            t *= 2.0f;
            if (t < 1.0f)
                return 0.5f * (t * t * ((s + 1.0f) * t - s));
            t -= 2.0f;
            return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
        }
        case Ease::InElastic: {
            if (t == 0.0f)
                return 0.0f;
            if (t == 1.0f)
                return 1.0f;
            const float period = 0.3f;
            // A quarter period puts the sine at -1 when the shifted t is 0, so the wave meets the
            // end value 1 there.
            const float shift = period / 4.0f;
            t -= 1.0f;
            return -(std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / period));
        }
        case Ease::OutElastic: {
            if (t == 0.0f)
                return 0.0f;
            if (t == 1.0f)
                return 1.0f;
            const float period = 0.3f;
            const float shift = period / 4.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / period) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t == 0.0f)
                return 0.0f;
            t *= 2.0f;
            // Compared with 2 because t is already doubled.
            if (t == 2.0f)
                return 1.0f;
            const float period = 0.3f * 1.5f;
            const float shift = period / 4.0f;
            t -= 1.0f;
            if (t < 0.0f)
                return -0.5f * (std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / period));
            return std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / period) * 0.5f + 1.0f;
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f)
                return InBounce(t * 2.0f) * 0.5f;
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    }
    // Reached when a number outside the enumerators was cast to Ease.
    throw std::invalid_argument("Unknown ease");
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Evaluate's end checks and binary search need ascending times; the stable sort keeps keys of
    // equal time as given.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float time0, float value0, float time1, float value1) {
    // With both tangents equal to the slope, the Hermite formula reduces to a straight line. Equal
    // times get slope 0 instead of a division by zero.
    const float slope = time1 != time0 ? (value1 - value0) / (time1 - time0) : 0.0f;
    return AnimationCurve({{time0, value0, slope, slope}, {time1, value1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty())
        return 0.0f;
    if (time <= keys_.front().time)
        return keys_.front().value;
    // Past these checks time lies strictly between the first and last key, so the search below
    // finds a key that has a predecessor.
    if (time >= keys_.back().time)
        return keys_.back().value;
    // The segment whose end key is the first one after `time`; keys at equal times make no segment of their own.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float value, const Keyframe& key) { return value < key.time; });
    // Among keys sharing a time, this is the last one. So a.time <= time < b.time, and the span is
    // above zero.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // Must precede the formula, where an infinite tangent times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
        return a.value;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, so each is multiplied by the
    // span.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace tween
