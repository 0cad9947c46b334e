#pragma once

#include <memory>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "framework/optional.h"

namespace screens {

// A level being started: its configuration and, when it was finished before, its entry in the level-progress
// save.
template <class TLevelConfigData, class TLevelSaveData>
struct LoadedLevelData {
    std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> LevelConfiguration;
    framework::Optional<std::shared_ptr<const data::LevelSaveData<TLevelSaveData>>> LevelSaveData;

    bool operator==(const LoadedLevelData&) const = default;
};

}  // namespace screens
