/*
 * Evaluates colour gradients and keeps the state of particle systems that are not simulated. Play,
 * Stop and Clear append one request to the system they are called on, then change the state of
 * that system alone or of its children too, so the children change without gaining a request. Emit
 * and OnEnable touch only their own system.
 */
#include "platform/engine/particles.h"

#include <algorithm>

#include "platform/engine/scene_object.h"

namespace engine {

namespace {

template <class TKey, class TValue>
TValue EvaluateKeys(const std::vector<TKey>& keys, GradientMode mode, float time, TValue (*value)(const TKey&),
                    TValue (*lerp)(const TValue&, const TValue&, float)) {
    // The keys must not be empty, which Evaluate ensures, and must be ordered by time for the scan
    // below to find the right neighbours.
    if (time <= keys.front().time)
        return value(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time > keys[i].time)
            continue;
        if (mode == GradientMode::Fixed)
            return value(keys[i]);
        const float span = keys[i].time - keys[i - 1].time;
        // With ordered keys the span is positive here. Keys at 0.2 and 0.6 with time 0.3 give 0.1
        // / 0.4 = 0.25.
        const float t = span > 0.0f ? (time - keys[i - 1].time) / span : 1.0f;
        return lerp(value(keys[i - 1]), value(keys[i]), t);
    }
    return value(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float time) const {
    Color color = Color::White();
    if (!colorKeys.empty()) {
        color = EvaluateKeys<GradientColorKey, Color>(
            colorKeys, mode, time, [](const GradientColorKey& key) { return key.color; },
            [](const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); });
    }
    float alpha = 1.0f;
    if (!alphaKeys.empty()) {
        alpha = EvaluateKeys<GradientAlphaKey, float>(
            alphaKeys, mode, time, [](const GradientAlphaKey& key) { return key.alpha; },
            [](const float& a, const float& b, float t) { return a + (b - a) * t; });
    }
    // Replaces the alpha that the colour keys carry; without alpha keys the result is opaque.
    color.a = alpha;
    return color;
}

template <class TAction>
void ParticleSystem::ForSystems(bool withChildren, TAction action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    // The search covers the owner's own components too, so this system needs no separate call.
    for (const auto& system : Owner().GetComponentsInChildren<ParticleSystem>(true))
        action(*system);
}

void ParticleSystem::Play(bool withChildren) {
    requests_.push_back(Request{RequestKind::Play});
    ForSystems(withChildren, [](ParticleSystem& system) { system.playing_ = true; });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    requests_.push_back(Request{RequestKind::Stop, 0, behavior});
    ForSystems(withChildren, [behavior](ParticleSystem& system) {
        system.playing_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear)
            system.emitted_ = 0;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    requests_.push_back(Request{RequestKind::Clear});
    ForSystems(withChildren, [](ParticleSystem& system) { system.emitted_ = 0; });
}

void ParticleSystem::Emit(int count) {
    requests_.push_back(Request{RequestKind::Emit, count});
    // A negative count is recorded as asked but adds nothing.
    emitted_ += std::max(count, 0);
}

void ParticleSystem::OnEnable() {
    // Sets the flag without calling Play, so starting on awake leaves no request and does not
    // reach the children.
    if (main.playOnAwake)
        playing_ = true;
}

}  // namespace engine
