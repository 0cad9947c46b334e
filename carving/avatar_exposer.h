#pragma once

#include <cstdint>
#include <memory>

#include "framework/scene_components.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/particles.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tween.h"

namespace carving {

// A tool avatar: a pick or a sanding block that flies to the spot being carved or painted. Set up on the models
// the avatars are copied from; its looks follow the tool levels and the boosters.
class AvatarExposer : public engine::Behaviour {
public:
    AvatarExposer() = default;
    AvatarExposer(const AvatarExposer&) = default;

    // Scene references, set on the model (a copy points at its own parts).
    engine::Ref<engine::ParticleSystem> normalParticle;
    engine::Ref<engine::ParticleSystem> boostPiecesParticle;
    engine::Ref<engine::SceneObject> speedTrail;
    engine::Ref<engine::ParticleSystem> speedTrailParticles;
    engine::Ref<engine::SceneObject> normalAvatarRoot;
    engine::Ref<engine::SceneObject> boostedAvatarRoot;
    // Seconds of one size animation.
    float animationDuration = 0.0f;
    // May be absent.
    engine::Ref<framework::ParticleSystemEmitExposer> particleSystemEmitExposer;

    void SetActive(bool active);
    int layer() const;
    void set_layer(int value);
    std::shared_ptr<engine::SceneObject> NormalAvatarRoot() const { return normalAvatarRoot.Lock(); }
    std::shared_ptr<engine::SceneObject> BoostedAvatarRoot() const { return boostedAvatarRoot.Lock(); }

    void SetBoosterStrength(bool active);
    void SetBoosterPerPieces(bool active);
    void SetBoosterSpeed(bool active);
    // Both looks to newScale; animated, they first grow to newScale + 1 over a third of animationDuration.
    void SetAvatarSize(float newScale, bool playAnimation);
    // The particle rates; animated, the speed trail also flashes for a second.
    void SetParticleAmount(float amount, bool playAnimation);
    void SetParticleRates(float rate);

    // Kills the size and trail sequences this avatar started, so that none outlives it.
    void KillTweens();

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
    void OnDestroy() override { KillTweens(); }

private:
    tween::Sequence sizeSequence_;
    tween::Sequence trailSequence_;
};

}  // namespace carving
