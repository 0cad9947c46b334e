#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "contracts/screens/enum_text.h"

namespace screens {

// The screens, one bit each, so that a mask names several. There is no screen 0 and no screen 1.
enum class MenuType : std::int32_t {
    LoadingMenu = 2,
    SplashMenu = 4,
    LevelMenu = 8,
    OptionMenu = 16,
    InGameMenu = 32,
    PauseMenu = 64,
    EndGameMenu = 128,
    AdvertisementMenu = 256,
    AchievementsMenu = 512,
};

// The phase of a screen change, one bit each. The machine holds 4 (at start), 6 (Closing and Opening
// together), 8 and 16.
enum class TransitionState : std::int32_t {
    Closing = 2,
    Opening = 4,
    Done = 8,
    TryingToShowInterstitial = 16,
};

constexpr MenuType operator|(MenuType left, MenuType right) {
    return static_cast<MenuType>(static_cast<std::int32_t>(left) | static_cast<std::int32_t>(right));
}
constexpr MenuType operator&(MenuType left, MenuType right) {
    return static_cast<MenuType>(static_cast<std::int32_t>(left) & static_cast<std::int32_t>(right));
}
constexpr TransitionState operator|(TransitionState left, TransitionState right) {
    return static_cast<TransitionState>(static_cast<std::int32_t>(left) | static_cast<std::int32_t>(right));
}
constexpr TransitionState operator&(TransitionState left, TransitionState right) {
    return static_cast<TransitionState>(static_cast<std::int32_t>(left) & static_cast<std::int32_t>(right));
}

// A mask meets a screen when they share a bit.
constexpr bool Meets(MenuType mask, MenuType menu) {
    return (static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(menu)) != 0;
}

// "SplashMenu, LevelMenu, OptionMenu" for mask 28; a value with an unnamed bit prints as its number.
inline std::string ToString(MenuType menu) {
    return detail::FlagsText(static_cast<std::int32_t>(menu), {{2, "LoadingMenu"},
                                                               {4, "SplashMenu"},
                                                               {8, "LevelMenu"},
                                                               {16, "OptionMenu"},
                                                               {32, "InGameMenu"},
                                                               {64, "PauseMenu"},
                                                               {128, "EndGameMenu"},
                                                               {256, "AdvertisementMenu"},
                                                               {512, "AchievementsMenu"}});
}

// "Closing, Opening" for phase 6.
inline std::string ToString(TransitionState state) {
    return detail::FlagsText(static_cast<std::int32_t>(state),
                             {{2, "Closing"}, {4, "Opening"}, {8, "Done"}, {16, "TryingToShowInterstitial"}});
}

inline std::ostream& operator<<(std::ostream& out, MenuType menu) {
    return out << ToString(menu);
}
inline std::ostream& operator<<(std::ostream& out, TransitionState state) {
    return out << ToString(state);
}

}  // namespace screens
