#pragma once

#include <memory>

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"

namespace gameplay {

// The main scene's objects made of many parts: each is built under the given parent and bound as its consumers
// inject it.

// The splash screen's level list ("Splash/LevelList"): its mask, container and row source (two level tiles and
// a category row), kept inactive.
void BuildLevelList(engine::SceneBuilder& scene, engine::SceneObject& splashCanvas);
// The missions content of the splash screen's popup with its three mission rows.
void BuildMissionsPopup(engine::SceneBuilder& scene, engine::SceneObject& panel);
// The navigation bar under its show/hide root: four buttons, their canvas groups, the money counter.
void BuildNavigationBar(engine::SceneBuilder& scene, engine::SceneObject& root);
// The music mixer's exposer and the transition animators that the screen changes swap in.
void BuildSceneServices(engine::SceneBuilder& scene);

}  // namespace gameplay
