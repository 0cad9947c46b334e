#pragma once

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

}  // namespace ads
