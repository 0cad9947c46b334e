#pragma once

#include <cstdint>
#include <vector>

// The game's mission kinds and the data of its tier entries.

namespace levels {

enum class MissionType : std::int32_t {
    ClearLevels = 1,
    BuyUpgrades = 2,
    UseBoosters = 3,
    EarnMoney = 4,
};

// The steps of a tier for a range of completed-level counts; a maximum of -1 has no upper bound.
struct PlayerCompletedLevelsAndMissionTotalSteps {
    std::int32_t MinCompletedLevel = 0;
    std::int32_t MaxCompletedLevel = 0;
    std::int32_t TotalSteps = 0;

    PlayerCompletedLevelsAndMissionTotalSteps() = default;
    PlayerCompletedLevelsAndMissionTotalSteps(std::int32_t minCompletedLevel, std::int32_t maxCompletedLevel,
                                              std::int32_t totalSteps)
        : MinCompletedLevel(minCompletedLevel), MaxCompletedLevel(maxCompletedLevel), TotalSteps(totalSteps) {}

    bool Matches(std::int32_t completedLevels) const {
        return MinCompletedLevel <= completedLevels &&
               (MaxCompletedLevel == -1 || completedLevels <= MaxCompletedLevel);
    }

    bool operator==(const PlayerCompletedLevelsAndMissionTotalSteps&) const = default;
};

struct MissionLevelConfigurationData {
    std::vector<PlayerCompletedLevelsAndMissionTotalSteps> Variants;
    bool operator==(const MissionLevelConfigurationData&) const = default;
};

}  // namespace levels
