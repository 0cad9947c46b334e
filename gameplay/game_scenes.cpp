#include "gameplay/game_scenes.h"

#include <string>

#include "framework/common_installer.h"
#include "framework/config_assets.h"
#include "framework/scene_components.h"

namespace gameplay {

void RegisterGameScenes(engine::SceneManager& scenes) {
    scenes.RegisterScene(LoadingSceneIndex, "Loading", [](engine::SceneBuilder& scene) {
        scene.CreateObject("FakeLoading")->AddComponent<framework::FakeLoadingAutoLoadNextSceneScript>();
    });
    scenes.RegisterScene(MainSceneIndex, "Main", [](engine::SceneBuilder& scene) {
        scene.AddInstaller<framework::CommonInstaller>();
        scene.AddInstaller<framework::GlobalConfigInstallerSO>(
            std::string(framework::GlobalConfigInstallerSO::DefaultAssetPath));
    });
}

}  // namespace gameplay
