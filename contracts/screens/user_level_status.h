#pragma once

namespace screens {

// How a level ended, as stored (by its number) in the level-progress save.
enum class UserLevelStatus : int {
    Win1Star = 1,
    Win2Stars = 2,
    Win3Stars = 3,
    WinPerfect = 4,
    Lose = 5,
    Locked = 6,
    Started = 7,
};

struct EndGameStatusHelper {
    EndGameStatusHelper() = delete;

    // The four winning grades, 1 to 4; any other value, known or not, is no win.
    static constexpr bool IsWinningStatus(UserLevelStatus status) {
        const int value = static_cast<int>(status);
        return value >= static_cast<int>(UserLevelStatus::Win1Star) &&
               value <= static_cast<int>(UserLevelStatus::WinPerfect);
    }
};

}  // namespace screens
