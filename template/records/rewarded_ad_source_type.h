#pragma once

#include <string>

namespace baselode {

// Why the template asked for a rewarded video: to unlock a level, or for a point in the placeholder game.
enum class RewardedAdSourceType : int {
    LevelUnlock = 0,
    InGameHint = 1,
};

// The value's name, which is also the analytics label of its video; a value outside the enumeration gives its
// decimal number.
inline std::string ToString(RewardedAdSourceType source) {
    switch (source) {
        case RewardedAdSourceType::LevelUnlock:
            return "LevelUnlock";
        case RewardedAdSourceType::InGameHint:
            return "InGameHint";
    }
    return std::to_string(static_cast<int>(source));
}

}  // namespace baselode
