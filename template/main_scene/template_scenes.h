#pragma once

#include "platform/engine/scene.h"

namespace baselode {

// The template's build: the loading scene (index 0), which opens the main scene (index 1) two frames later, and
// the main scene with the installers that build the template's object graph.
void RegisterTemplateScenes(engine::SceneManager& scenes);

inline constexpr int LoadingSceneIndex = 0;
inline constexpr int MainSceneIndex = 1;

}  // namespace baselode
