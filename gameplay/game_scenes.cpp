/*
 * Registers the two scenes of the game with the scene manager. Registration only stores a builder
 * for each scene; the objects, material and settings are made when a builder runs. The main
 * scene's builder creates its objects first, then adds the installers, and last calls the caller's
 * hook.
 */
#include "gameplay/game_scenes.h"

#include <memory>
#include <string>

#include "carving/avatar_models.h"
#include "carving/super_mesh_shaper_installer.h"
#include "carving/super_mesh_shaper_settings.h"
#include "data/localization/localization_installer.h"
#include "framework/config_assets.h"
#include "framework/scene_components.h"
#include "gameplay/currency/currency_installer.h"
#include "gameplay/main_scene/main_scene_objects.h"
#include "gameplay/main_scene_installer.h"
#include "platform/engine/material.h"

namespace gameplay {

void RegisterGameScenes(engine::SceneManager& scenes, std::function<void(engine::SceneBuilder&)> addToMainScene) {
    scenes.RegisterScene(LoadingSceneIndex, "Loading", [](engine::SceneBuilder& scene) {
        scene.CreateObject("FakeLoading")->AddComponent<framework::FakeLoadingAutoLoadNextSceneScript>();
    });
    // The hook is moved into the closure because the builder runs after RegisterGameScenes has
    // returned.
    scenes.RegisterScene(
        MainSceneIndex, "Main", [addToMainScene = std::move(addToMainScene)](engine::SceneBuilder& scene) {
            BuildMainSceneObjects(scene);
            auto material = std::make_shared<engine::MeshMaterial>("Standard");
            material->SetName("LevelViewer");
            scene.AddInstaller<MainSceneInstaller>(std::move(material));
            // The tool models are scene objects; the shipped settings file holds the rest.
            auto carvingSettings = carving::SuperMeshShaperFromIndependentMeshSettings::Load();
            // The models must be set before the next line, which moves the settings pointer into
            // the installer and leaves it null here.
            carving::SetAvatarModels(*carvingSettings);
            scene.AddInstaller<carving::SuperMeshShaperFromIndependentMeshInstaller>(std::move(carvingSettings));
            scene.AddInstaller<data::LocalizationInstallerFromFile>();
            scene.AddInstaller<framework::GlobalConfigInstallerSO>(
                std::string(framework::GlobalConfigInstallerSO::DefaultAssetPath));
            // The hook defaults to an empty std::function, and calling an empty one throws.
            if (addToMainScene)
                addToMainScene(scene);
        });
}

}  // namespace gameplay
