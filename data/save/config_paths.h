#pragma once

#include <string>

namespace data {

// The fixed paths of the game's data files, joined with the platform's path join.
class ConfigPaths {
public:
    ConfigPaths() = delete;

    // The older level-progress save, "userSaveData.json" in the persistent data folder.
    static std::string UserSaveDataPath();
    // The current level-progress save, "userSaveData2.json" in the persistent data folder.
    static std::string UserSaveDataPath2();
    // The catalogue file, "Configuration/gameConfiguration.json" in the read-only assets folder.
    static std::string GameStreamingAssetPath();
};

}  // namespace data
