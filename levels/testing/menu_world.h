#pragma once

// The level menu's neighbours for its tests: a catalogue and a save that a test sets, the two real unlock stores
// in a temporary data folder, the real assets service over a temporary assets folder, the real level rules, and
// a screen state set by hand, all bound in a container that the test completes and starts.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "framework/di_container_extensions.h"
#include "framework/io_service.h"
#include "levels/bundles/assets_service.h"
#include "levels/level_service.h"
#include "levels/testing/level_fixtures.h"
#include "levels/unlockable/unlockable_content_service.h"
#include "platform/di/container.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/rx/subject.h"
#include "screens/testing/screen_fakes.h"

namespace levels::testing {

using Game = data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>;
using SaveValue = data::CurrentUserSaveData<LevelSaveData>;
using Rules = LevelService<LevelConfigData, LevelSaveData, UnlockableLevel, UnlockableCategory>;

struct MenuWorld {
    engine::testing::EngineScope scope;
    engine::ScopedTempAssetsFolder assets;
    engine::ScopedTempDataFolder persistent;
    rx::ReactiveProperty<Game> currentCatalogue;
    rx::ReactiveProperty<SaveValue> currentSave;
    std::shared_ptr<UnlockableLevelService> levelStore =
        std::make_shared<UnlockableLevelService>(std::make_shared<framework::IoService>());
    std::shared_ptr<UnlockableCategoryService> categoryStore =
        std::make_shared<UnlockableCategoryService>(std::make_shared<framework::IoService>());
    std::shared_ptr<AssetsService> assetsService;
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menuState =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    di::Container container;

    // Binds the neighbours; the test binds what it tests and starts the container.
    // Without `bindRules` the test installs the level rules and the assets service itself (the level menu's
    // installer does).
    explicit MenuWorld(const std::string& catalogueText,
                       const std::vector<std::pair<std::string, screens::UserLevelStatus>>& save = {},
                       bool bindRules = true) {
        currentCatalogue.SetValue(Game{ParseCatalogue(catalogueText)});
        currentSave.SetValue(SaveValue{MakeSave(save)});
        levelStore->Initialize("Levels");
        categoryStore->Initialize("Categories");
        assetsService = std::make_shared<AssetsService>(currentCatalogue.AsReadOnly());
        menuState->Set(screens::MenuType::LoadingMenu, screens::MenuType::SplashMenu, screens::TransitionState::Done);

        container.Bind<rx::IReadOnlyReactiveProperty<Game>>().FromInstance(currentCatalogue.AsReadOnly());
        container.Bind<rx::IReadOnlyReactiveProperty<SaveValue>>().FromInstance(currentSave.AsReadOnly());
        container.Bind<framework::IIoService>().FromInstance(std::make_shared<framework::IoService>());
        container.Bind<IUnlockableContentService<UnlockableLevel>>().FromInstance(levelStore);
        container.Bind<IUnlockableContentService<UnlockableCategory>>().FromInstance(categoryStore);
        container.Bind<screens::ICurrentMenuStateController, screens::ICurrentMenuStateStream>().FromInstance(
            menuState);
        if (bindRules) {
            container.Bind<IAssetsService<LevelConfigData>>().FromInstance(assetsService);
            framework::DiContainerExtensions::BindService<Rules>(container);
        }
    }

    const CataloguePtr& Catalogue() const { return currentCatalogue.Value().Configuration; }
    std::shared_ptr<Level> LevelOf(const std::string& id) const {
        return Catalogue()->LevelConfigurations().find(id)->second;
    }
    void SetSave(const std::vector<std::pair<std::string, screens::UserLevelStatus>>& save) {
        currentSave.SetValue(SaveValue{MakeSave(save)});
    }
    // Writes the shipped bundle of a category with a version.
    void ShipBundle(const std::string& lowerCaseCategory, const std::string& version) {
        assets.WriteFile("AssetBundles/Android/" + lowerCaseCategory,
                         BundleBytes(lowerCaseCategory, {{"bundleconfig.json", BundleConfigText(version)}}));
    }
};

}  // namespace levels::testing
