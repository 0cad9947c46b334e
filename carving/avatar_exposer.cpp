/*
 * Switches a tool avatar between its normal and boosted looks, sizes both looks and sets the
 * particle rates. Parts are held by references that are locked at each use, so a missing part is
 * passed over. The two animated setters each keep their tween sequence in a field, kill one still
 * running before they start the next, and leave the handle there for the clean-up on destruction.
 */
#include "carving/avatar_exposer.h"

#include <cmath>

#include <glm/glm.hpp>

#include "platform/tween/shortcuts.h"

namespace carving {

namespace {

void Show(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (auto alive = object.Lock())
        alive->SetActive(active);
}

void ShowObjectOf(const engine::Ref<engine::ParticleSystem>& system, bool active) {
    if (auto alive = system.Lock())
        alive->Owner().SetActive(active);
}

}  // namespace

void AvatarExposer::SetActive(bool active) {
    Owner().SetActive(active);
}

int AvatarExposer::layer() const {
    return Owner().Layer();
}

void AvatarExposer::set_layer(int value) {
    Owner().SetLayer(value);
}

void AvatarExposer::SetBoosterStrength(bool active) {
    Show(boostedAvatarRoot, active);
    Show(normalAvatarRoot, !active);
}

void AvatarExposer::SetBoosterPerPieces(bool active) {
    ShowObjectOf(boostPiecesParticle, active);
    ShowObjectOf(normalParticle, !active);
}

void AvatarExposer::SetBoosterSpeed(bool active) {
    Show(speedTrail, active);
}

// Both looks are scaled whichever one is showing, so a later booster switch reveals the right
// size. For newScale 1 and a duration of 0.3 seconds, the looks grow to 2 in 0.1 seconds and
// settle on 1 over the next 0.2.
void AvatarExposer::SetAvatarSize(float newScale, bool playAnimation) {
    const auto normal = normalAvatarRoot.Lock();
    const auto boosted = boostedAvatarRoot.Lock();
    if (!playAnimation) {
        for (const auto& root : {normal, boosted})
            if (root)
                root->GetTransform().SetLocalScale(glm::vec3(newScale));
        return;
    }
    // Two live sequences would both write the same scales each frame.
    if (sizeSequence_.IsActive())
        sizeSequence_.Kill();
    tween::Sequence sequence = tween::MakeSequence();
    const float grow = animationDuration / 3.0f;
    const float shrink = animationDuration * 2.0f / 3.0f;
    const engine::Ref<engine::Transform> normalTransform =
        normal ? engine::Ref<engine::Transform>(normal->GetTransform()) : engine::Ref<engine::Transform>();
    const engine::Ref<engine::Transform> boostedTransform =
        boosted ? engine::Ref<engine::Transform>(boosted->GetTransform()) : engine::Ref<engine::Transform>();
    // Append starts a new step and Join runs beside it, so the two looks grow together and then
    // shrink together.
    sequence.Append(tween::Scale(normalTransform, glm::vec3(newScale + 1.0f), grow));
    sequence.Join(tween::Scale(boostedTransform, glm::vec3(newScale + 1.0f), grow));
    sequence.Append(tween::Scale(normalTransform, glm::vec3(newScale), shrink));
    sequence.Join(tween::Scale(boostedTransform, glm::vec3(newScale), shrink));
    sizeSequence_ = sequence;
}

// The rates change at once in both cases; the animation concerns the trail alone.
void AvatarExposer::SetParticleAmount(float amount, bool playAnimation) {
    SetParticleRates(amount);
    if (!playAnimation)
        return;
    if (trailSequence_.IsActive())
        trailSequence_.Kill();
    // The callbacks capture copies of the references, not this, and lock them when they run, so a
    // trail that has gone by then is skipped. Looping is off during the flash and comes back on
    // once the trail is hidden.
    const engine::Ref<engine::SceneObject> trail = speedTrail;
    const engine::Ref<engine::ParticleSystem> trailParticles = speedTrailParticles;
    trailSequence_ = tween::MakeSequence()
                         .AppendCallback([trail, trailParticles] {
                             Show(trail, true);
                             if (auto particles = trailParticles.Lock())
                                 particles->main.loop = false;
                         })
                         .AppendInterval(1.0f)
                         .AppendCallback([trail, trailParticles] {
                             Show(trail, false);
                             if (auto particles = trailParticles.Lock())
                                 particles->main.loop = true;
                         });
}

void AvatarExposer::SetParticleRates(float rate) {
    for (const auto& system : {normalParticle, boostPiecesParticle})
        if (auto alive = system.Lock())
            alive->emission.rateOverTime = rate;
    // The emitter takes a whole number. In the default rounding mode halves go to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (auto emitter = particleSystemEmitExposer.Lock())
        emitter->SetCount(static_cast<std::int32_t>(std::nearbyint(rate)));
}

void AvatarExposer::KillTweens() {
    if (sizeSequence_.IsActive())
        sizeSequence_.Kill();
    if (trailSequence_.IsActive())
        trailSequence_.Kill();
}

void AvatarExposer::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(normalParticle);
    map.Remap(boostPiecesParticle);
    map.Remap(speedTrail);
    map.Remap(speedTrailParticles);
    map.Remap(normalAvatarRoot);
    map.Remap(boostedAvatarRoot);
    map.Remap(particleSystemEmitExposer);
    // The copy constructor also copied the sequence handles of the source. Clearing them keeps
    // this avatar from killing tweens that the source started.
    sizeSequence_ = {};
    trailSequence_ = {};
}

}  // namespace carving
