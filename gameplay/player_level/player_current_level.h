#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/optional.h"

// The player level: a number, the steps earned toward the next one and its soft-currency reward, stored as JSON
// text under "current_player_level".

namespace gameplay {

class PlayerCurrentLevel {
public:
    static constexpr std::int64_t levelIncrement = 10;

    std::int32_t id = 0;
    std::int32_t rewardAmount = 0;
    std::int64_t totalSteps = 0;
    std::int64_t displayedCompletedSteps = 0;
    std::int64_t completedSteps = 0;
    bool collected = false;

    PlayerCurrentLevel() = default;
    // Level n needs n + 10 steps.
    PlayerCurrentLevel(std::int32_t level, std::int32_t reward)
        : id(level), rewardAmount(reward), totalSteps(static_cast<std::int64_t>(level) + levelIncrement) {}

    std::int32_t Id() const { return id; }
    std::int32_t RewardAmount() const { return rewardAmount; }
    std::int64_t TotalSteps() const { return totalSteps; }
    std::int64_t DisplayedCompletedSteps() const { return displayedCompletedSteps; }
    std::int64_t CompletedSteps() const { return completedSteps; }
    bool Collected() const { return collected; }

    // Steps beyond the total are lost.
    void Increment(std::int64_t count);
    void SetDisplayedToCurrent() { displayedCompletedSteps = completedSteps; }
    void Collect() { collected = true; }

    // Compact JSON: {"id", "ra", "tstp", "dcstp", "cstp", "col"} in this order.
    std::string ToJson() const;
    // The record of a stored text; empty for the JSON null. Raises json errors that name the field.
    static framework::Optional<PlayerCurrentLevel> FromJson(std::string_view text);

    bool operator==(const PlayerCurrentLevel&) const = default;
};

// What the splash screen's panel shows.
struct UpdatePlayerLevelSignal {
    std::int32_t LevelId = 0;
    std::int64_t DisplayCompleted = 0;
    std::int64_t Completed = 0;
    std::int64_t TotalSteps = 0;
    bool MustPlayAnimation = false;
    bool MustCollect = false;
    std::int32_t SoftCurrencyGain = 0;
    framework::Optional<PlayerCurrentLevel> NextLevel;

    bool operator==(const UpdatePlayerLevelSignal&) const = default;
};

}  // namespace gameplay
