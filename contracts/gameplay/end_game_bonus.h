#pragma once

#include <cstdint>

namespace gameplay {

// The end-of-level bonus as the economy computes it, for readers that need nothing else of the economy.
class IEndGameMoneyBonus {
public:
    virtual ~IEndGameMoneyBonus() = default;
    // The money bonus of the level just played.
    virtual std::int64_t MoneyBonusEndGameValue() = 0;
    // The factor by which the end-game rewarded video multiplies that bonus ("end_game_rewarded_multiplier").
    virtual std::int64_t EndGameRewardedMultiplier() = 0;
};

}  // namespace gameplay
