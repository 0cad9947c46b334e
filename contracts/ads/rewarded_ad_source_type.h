#pragma once

#include <string>

namespace ads {

// Why the game asked for a rewarded video.
enum class RewardedAdSourceType : int {
    LevelUnlock = 0,
    InGameMultiplier = 1,
    EndGame = 2,
    OfflineDouble = 3,
    MissionsReset = 4,
    InGameStrength = 5,
    InGameSpeed = 6,
    InGameMoneyPerPieces = 7,
    InGameDiamondBonus = 8,
};

// The value's name, which is also the analytics label of its video; a value outside the enumeration gives its
// decimal number.
inline std::string ToString(RewardedAdSourceType source) {
    switch (source) {
        case RewardedAdSourceType::LevelUnlock:
            return "LevelUnlock";
        case RewardedAdSourceType::InGameMultiplier:
            return "InGameMultiplier";
        case RewardedAdSourceType::EndGame:
            return "EndGame";
        case RewardedAdSourceType::OfflineDouble:
            return "OfflineDouble";
        case RewardedAdSourceType::MissionsReset:
            return "MissionsReset";
        case RewardedAdSourceType::InGameStrength:
            return "InGameStrength";
        case RewardedAdSourceType::InGameSpeed:
            return "InGameSpeed";
        case RewardedAdSourceType::InGameMoneyPerPieces:
            return "InGameMoneyPerPieces";
        case RewardedAdSourceType::InGameDiamondBonus:
            return "InGameDiamondBonus";
    }
    return std::to_string(static_cast<int>(source));
}

}  // namespace ads
