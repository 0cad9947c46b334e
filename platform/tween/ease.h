#pragma once

#include <vector>

namespace tween {

// The easing functions of the library, in float. Each maps the normalised time t (0 at the start, 1 at the end)
// to the eased progress; Back and Elastic leave 0..1 on the way.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when nobody sets its ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// How far Back eases pull past their ends.
inline constexpr float kBackOvershoot = 1.70158f;

float Evaluate(Ease ease, float t);

// One key of an animation curve: the curve passes through `value` at `time`, arriving with slope `inTangent`
// and leaving with slope `outTangent`. An infinite tangent holds the value until the next key (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    bool operator==(const Keyframe&) const = default;
};

// A curve through keyframes, each segment a cubic Hermite between its two keys. Before the first key it holds
// the first value, after the last key the last value; a curve without keys is 0 everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept in time order; keys with equal times keep the order they were given in.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys_; }

    // A straight line from (time0, value0) to (time1, value1).
    static AnimationCurve Linear(float time0, float value0, float time1, float value1);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace tween
