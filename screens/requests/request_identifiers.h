#pragma once

#include <string_view>

// The identifiers under which the scene binds the buttons that the game's screen requests and level selection
// read (the level flow's own buttons are in screens/state/screen_identifiers.h).

namespace screens {

inline constexpr std::string_view PauseMenuHomeButton = "PauseMenu/HomeButton";
inline constexpr std::string_view InGameMenuHomeButton = "InGameMenu/HomeButton";
inline constexpr std::string_view LevelMenuCloseButton = "LevelMenu/CloseButton";
inline constexpr std::string_view OptionsMenuCloseButton = "OptionsMenu/CloseButton";
inline constexpr std::string_view LevelMenuReplayButton = "LevelMenu/ReplayButton";
inline constexpr std::string_view AchievementsMenuAnimationRoot = "AchievementsMenu/AnimationRoot";

}  // namespace screens
