/*
 * Gives the scene manager a builder callback for each of the template's two scenes. The loading
 * scene holds one object that opens the next scene, and the main scene combines its objects with
 * the installers that bind the services working on them.
 */
#include "template/main_scene/template_scenes.h"

#include <string>

#include "data/localization/localization_installer.h"
#include "framework/config_assets.h"
#include "framework/scene_components.h"
#include "template/main_scene/main_scene_installer.h"
#include "template/main_scene/main_scene_objects.h"
#include "template/main_scene/save_converter_service.h"

namespace baselode {

void RegisterTemplateScenes(engine::SceneManager& scenes) {
    scenes.RegisterScene(LoadingSceneIndex, "Loading", [](engine::SceneBuilder& scene) {
        scene.CreateObject("FakeLoading")->AddComponent<framework::FakeLoadingAutoLoadNextSceneScript>();
    });
    scenes.RegisterScene(MainSceneIndex, "Main", [](engine::SceneBuilder& scene) {
        // The objects are built before the installers are added, because MainSceneInstaller takes
        // the category colors and the game scene from the result.
        const MainSceneObjects objects = BuildMainSceneObjects(scene);
        scene.AddInstaller<MainSceneInstaller>(objects.categoryColors, objects.gameScene);
        scene.AddInstaller<SaveConverterInstaller>();
        scene.AddInstaller<data::LocalizationInstallerFromFile>();
        scene.AddInstaller<framework::GlobalConfigInstallerSO>(
            std::string(framework::GlobalConfigInstallerSO::DefaultAssetPath));
    });
}

}  // namespace baselode
