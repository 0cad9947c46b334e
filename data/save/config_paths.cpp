#include "data/save/config_paths.h"

#include "platform/engine/paths.h"

namespace data {

std::string ConfigPaths::UserSaveDataPath() {
    return engine::Paths::Join(engine::Paths::PersistentDataFolder(), "userSaveData.json");
}

std::string ConfigPaths::UserSaveDataPath2() {
    return engine::Paths::Join(engine::Paths::PersistentDataFolder(), "userSaveData2.json");
}

// Built from the folder setting at each call: the folders are set once before start in the game, and tests
// point them at temporary folders.
std::string ConfigPaths::GameStreamingAssetPath() {
    return engine::Paths::Join(engine::Paths::ReadOnlyAssetsFolder(), "Configuration/gameConfiguration.json");
}

}  // namespace data
