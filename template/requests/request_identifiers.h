#pragma once

#include <string_view>

// The identifiers under which the template's scene binds the buttons that its screen requests read, where they
// differ from the game's (the others are in screens/requests/request_identifiers.h and
// screens/state/screen_identifiers.h).

namespace baselode {

inline constexpr std::string_view EndGameMenuHomeButton = "EndGameMenu/HomeButton";
inline constexpr std::string_view LevelMenuHomeButton = "LevelMenu/HomeButton";
inline constexpr std::string_view SplashMenuPlayButton = "SplashMenu/PlayButton";
inline constexpr std::string_view InGameMenuPauseButton = "InGameMenu/PauseButton";
inline constexpr std::string_view SplashMenuLevelMenuButton = "SplashMenu/LevelMenuButton";
inline constexpr std::string_view SplashMenuOptionMenuButton = "SplashMenu/OptionMenuButton";

}  // namespace baselode
