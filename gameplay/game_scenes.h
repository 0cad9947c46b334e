#pragma once

#include <functional>

#include "platform/engine/scene.h"

namespace gameplay {

// The game's build: the loading scene (index 0), which opens the main scene (index 1) two frames later, and the
// main scene with the installers that build the game's object graph.
// `addToMainScene` runs last in the main scene's builder: a test binds its scripted SDKs there.
void RegisterGameScenes(engine::SceneManager& scenes, std::function<void(engine::SceneBuilder&)> addToMainScene = {});

inline constexpr int LoadingSceneIndex = 0;
inline constexpr int MainSceneIndex = 1;

}  // namespace gameplay
