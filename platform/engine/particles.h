#pragma once

#include <vector>

#include "platform/engine/color.h"
#include "platform/engine/component.h"

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0.0f;

    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;

    bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode { Blend, Fixed };

// Colours along 0 to 1, from colour keys and alpha keys ordered by time. Blend interpolates between neighbouring
// keys; Fixed takes the first key at or after the time. Outside the keys the nearest key holds.
struct Gradient {
    GradientMode mode = GradientMode::Blend;
    std::vector<GradientColorKey> colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};

    bool operator==(const Gradient&) const = default;

    Color Evaluate(float time) const;
};

// How a particle system picks a colour.
struct MinMaxGradient {
    enum class Mode { Color, Gradient, RandomColor };

    Mode mode = Mode::Color;
    Color color = Color::White();
    Gradient gradient;

    bool operator==(const MinMaxGradient&) const = default;

    static MinMaxGradient FromColor(const Color& color) { return {Mode::Color, color, {}}; }
    // Each particle takes a random colour of the gradient.
    static MinMaxGradient RandomFrom(const Gradient& gradient) { return {Mode::RandomColor, Color::White(), gradient}; }
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// A particle effect. Headless: it keeps its settings, its playing state and a record of what it was asked to do;
// no particle is simulated. Play, Stop and Clear reach the particle systems of the children too unless told not
// to; a system that plays on awake starts playing when it is enabled.
class ParticleSystem final : public Component {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
        MinMaxGradient startColor;
    };
    struct EmissionModule {
        bool enabled = true;
        // Particles per second, a constant curve.
        float rateOverTime = 10.0f;
    };

    enum class RequestKind { Play, Stop, Clear, Emit };
    struct Request {
        RequestKind kind;
        int count = 0;                                                                       // Emit
        ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting;  // Stop

        bool operator==(const Request&) const = default;
    };

    ParticleSystem() = default;
    // A copy starts stopped, with an empty record.
    ParticleSystem(const ParticleSystem& other) : Component(other), main(other.main), emission(other.emission) {}

    MainModule main;
    EmissionModule emission;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, whether or not the system plays.
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    // Particles emitted by Emit since the last Clear.
    int EmittedCount() const { return emitted_; }
    const std::vector<Request>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

protected:
    void OnEnable() override;

private:
    template <class TAction>
    void ForSystems(bool withChildren, TAction action);

    bool playing_ = false;
    int emitted_ = 0;
    std::vector<Request> requests_;
};

}  // namespace engine
