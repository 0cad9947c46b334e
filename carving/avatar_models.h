#pragma once

#include <memory>
#include <string>

#include "carving/super_mesh_shaper_settings.h"
#include "platform/engine/scene_object.h"

namespace carving {

// A tool avatar model as the scene sets one up: a normal look with a mesh and a renderer, a boosted look, the
// two particle systems, the speed trail with its particles and a particle emitter. A stored object: the
// carving copies it for every avatar it flies.
std::shared_ptr<engine::SceneObject> MakeAvatarModel(const std::string& name);

// The three tool models the settings name (the picks of the first and second pass, the sanding block of the
// third); the shipped settings file leaves them to the scene.
void SetAvatarModels(SuperMeshShaperFromIndependentMeshSettings& settings);

}  // namespace carving
