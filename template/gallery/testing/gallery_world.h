/*
 * Builds the surroundings a gallery test runs in. The helpers turn JSON text into a catalogue and
 * a list of pairs into a save; GalleryWorld publishes both, initialises the unlock stores and
 * binds everything under the interfaces that consumers ask for. It doesn't start the container: a
 * test first adds the bindings of the part it examines, then starts it. Later changes go through
 * the world's own members, which are the same objects the container hands out.
 */
#pragma once

// The gallery's neighbours for its tests: a catalogue and a save that a test sets, the two real unlock stores in
// a temporary data folder, a screen state set by hand and a loading-completed signal, bound in a container that
// the test completes and starts.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/user_level_status.h"
#include "data/catalogue/game_configuration_json.h"
#include "framework/io_service.h"
#include "levels/unlockable/unlockable_content_service.h"
#include "platform/di/container.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/rx/subject.h"
#include "screens/testing/screen_fakes.h"
#include "template/records/level_records.h"

namespace baselode::testing {

using Catalogue = data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>;
using Level = data::ILevelConfiguration<LevelConfigData>;
using Category = data::ICategoryConfiguration<LevelConfigData, CategoryConfigurationData>;
using Save = data::UserSaveData<LevelSaveData>;
using Game = data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>;
using SaveValue = data::CurrentUserSaveData<LevelSaveData>;
using Entries = std::vector<std::pair<std::string, screens::UserLevelStatus>>;
using LoadingCompleted = screens::testing::SubjectStream<gameplay::ILoadingCompletedStream, rx::Unit>;
using LoadGameLevel = screens::testing::SubjectStream<screens::ILoadGameLevelStream<LevelConfigData, LevelSaveData>>;

inline std::shared_ptr<Catalogue> ParseCatalogue(const std::string& text) {
    return data::ParseGameConfiguration<LevelConfigData, CategoryConfigurationData>(text, "test catalogue");
}

// A save holding one entry per (level id, status), in that order; the score is the entry's place.
inline std::shared_ptr<Save> MakeSave(const Entries& entries) {
    // With no entries the default save is returned as it is.
    auto save = Save::CreateDefault();
    // Raised before each use, so scores count from 1: a list of three levels gets 1, 2 and 3.
    float score = 0.0f;
    for (const auto& [id, status] : entries)
        save->LevelSaveData.Set(id, std::make_shared<const Save::Entry>(status, score += 1.0f));
    return save;
}

// Member order matters: members are built from the top down and destroyed from the bottom up, so
// the engine scope and the temporary folder outlive the stores, and the container goes first.
struct GalleryWorld {
    engine::testing::EngineScope scope;
    engine::ScopedTempDataFolder persistent;
    rx::ReactiveProperty<Game> currentCatalogue;
    rx::ReactiveProperty<SaveValue> currentSave;
    // Each store has an IoService of its own, and the container binds a third, so the instances
    // share no in-memory state.
    std::shared_ptr<levels::UnlockableLevelService> levelStore =
        std::make_shared<levels::UnlockableLevelService>(std::make_shared<framework::IoService>());
    std::shared_ptr<levels::UnlockableCategoryService> categoryStore =
        std::make_shared<levels::UnlockableCategoryService>(std::make_shared<framework::IoService>());
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menuState =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<LoadingCompleted> loadingCompleted = std::make_shared<LoadingCompleted>();
    std::shared_ptr<LoadGameLevel> loadGameLevel = std::make_shared<LoadGameLevel>();
    // Declared last so that it is destroyed while the instances bound in it are still held here.
    di::Container container;

    explicit GalleryWorld(const std::string& catalogueText, const Entries& save = {}) {
        // The catalogue and the save are set before anything can be resolved, so the first
        // subscriber already finds real values.
        currentCatalogue.SetValue(Game{ParseCatalogue(catalogueText)});
        currentSave.SetValue(SaveValue{MakeSave(save)});
        levelStore->Initialize("Levels");
        categoryStore->Initialize("Categories");
        // Begins on the splash screen with the change from the loading screen finished, so no
        // transition is running when a test starts.
        menuState->Set(screens::MenuType::LoadingMenu, screens::MenuType::SplashMenu, screens::TransitionState::Done);

        // Consumers get a read-only view, while the test keeps the writable property.
        container.Bind<rx::IReadOnlyReactiveProperty<Game>>().FromInstance(currentCatalogue.AsReadOnly());
        container.Bind<rx::IReadOnlyReactiveProperty<SaveValue>>().FromInstance(currentSave.AsReadOnly());
        container.Bind<framework::IIoService>().FromInstance(std::make_shared<framework::IoService>());
        container.Bind<levels::IUnlockableContentService<levels::UnlockableLevel>>().FromInstance(levelStore);
        container.Bind<levels::IUnlockableContentService<levels::UnlockableCategory>>().FromInstance(categoryStore);
        // One object stands behind both contracts, so the controller side and the stream side work
        // on the same state.
        container.Bind<screens::ICurrentMenuStateController, screens::ICurrentMenuStateStream>().FromInstance(
            menuState);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        container.Bind<screens::ILoadGameLevelStream<LevelConfigData, LevelSaveData>>().FromInstance(loadGameLevel);
    }

    // Refers into the property's current value; copy the pointer to keep a catalogue across a
    // later change.
    const std::shared_ptr<Catalogue>& CatalogueNow() const { return currentCatalogue.Value().Configuration; }
    // The id must be in the current catalogue, because the search result is dereferenced directly.
    std::shared_ptr<Level> LevelOf(const std::string& id) const {
        return CatalogueNow()->LevelConfigurations().find(id)->second;
    }
    std::shared_ptr<Category> CategoryOf(const std::string& id) const {
        return CatalogueNow()->CategoryConfigurations().find(id)->second;
    }
    // Replaces the whole save: levels absent from the new list lose their entries, and scores
    // count from 1 again.
    void SetSave(const Entries& save) { currentSave.SetValue(SaveValue{MakeSave(save)}); }
};

}  // namespace baselode::testing
