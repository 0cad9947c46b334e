/*
 * Builds stored tool models in code: one root object with child objects for the looks, the
 * particles and the trail, and an exposer component on the root that refers to them. The children
 * are made first and the exposer's references are filled in at the end, when the parts they name
 * exist.
 */
#include "carving/avatar_models.h"

#include "carving/avatar_exposer.h"
#include "framework/scene_components.h"
#include "platform/engine/graphics.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/particles.h"

namespace carving {

std::shared_ptr<engine::SceneObject> MakeAvatarModel(const std::string& name) {
    auto model = engine::SceneObject::CreateStored(name);
    auto avatar = model->AddComponent<AvatarExposer>();
    auto normal = model->CreateChild("Normal");
    normal->AddComponent<engine::MeshFilter>();
    normal->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::MeshMaterial>("Tool"));
    auto boosted = model->CreateChild("Boosted");
    boosted->AddComponent<engine::MeshFilter>();
    // The boosted look, the boost particles and the speed trail start hidden, which matches an
    // avatar with no booster running.
    boosted->SetActive(false);
    auto normalParticles = model->CreateChild("NormalParticles")->AddComponent<engine::ParticleSystem>();
    auto boostParticlesObject = model->CreateChild("BoostParticles");
    auto boostParticles = boostParticlesObject->AddComponent<engine::ParticleSystem>();
    boostParticlesObject->SetActive(false);
    auto trail = model->CreateChild("SpeedTrail");
    auto trailParticles = trail->AddComponent<engine::ParticleSystem>();
    trail->SetActive(false);
    auto emitter = model->AddComponent<framework::ParticleSystemEmitExposer>();
    // The emitter works on the normal particles, not on the boosted ones.
    emitter->SetParticleSystem(normalParticles);
    avatar->normalParticle = normalParticles;
    avatar->boostPiecesParticle = boostParticles;
    avatar->speedTrail = trail;
    avatar->speedTrailParticles = trailParticles;
    avatar->normalAvatarRoot = normal;
    avatar->boostedAvatarRoot = boosted;
    // A size change thus grows for 0.1 seconds and shrinks for 0.2.
    avatar->animationDuration = 0.3f;
    avatar->particleSystemEmitExposer = emitter;
    return model;
}

void SetAvatarModels(SuperMeshShaperFromIndependentMeshSettings& settings) {
    settings.PicPicFirstPhaseModel = MakeAvatarModel("PicPicFirst");
    settings.PicPicSecondPhaseModel = MakeAvatarModel("PicPicSecond");
    settings.BuffThirdPhaseModel = MakeAvatarModel("BuffThird");
}

}  // namespace carving
