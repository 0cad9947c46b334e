#pragma once

#include <string_view>

#include "contracts/screens/menu_type.h"

namespace screens {

// The identifiers under which a scene binds each screen's root (its show/hide animator with the animator's
// receiver and dispatcher), its canvas and its camera. The options screen is "OptionsMenu" here and OptionMenu
// as a MenuType.
struct ScreenIdentifiers {
    MenuType Menu;
    std::string_view AnimationRoot;
    std::string_view Canvas;
    std::string_view Camera;
};

inline constexpr ScreenIdentifiers LoadingMenuScreen{MenuType::LoadingMenu, "LoadingMenu/AnimationRoot",
                                                     "LoadingMenu/Canvas", "LoadingMenu/Camera"};
inline constexpr ScreenIdentifiers SplashMenuScreen{MenuType::SplashMenu, "SplashMenu/AnimationRoot",
                                                    "SplashMenu/Canvas", "SplashMenu/Camera"};
inline constexpr ScreenIdentifiers LevelMenuScreen{MenuType::LevelMenu, "LevelMenu/AnimationRoot", "LevelMenu/Canvas",
                                                   "LevelMenu/Camera"};
inline constexpr ScreenIdentifiers OptionMenuScreen{MenuType::OptionMenu, "OptionsMenu/AnimationRoot",
                                                    "OptionsMenu/Canvas", "OptionsMenu/Camera"};
inline constexpr ScreenIdentifiers InGameMenuScreen{MenuType::InGameMenu, "InGameMenu/AnimationRoot",
                                                    "InGameMenu/Canvas", "InGameMenu/Camera"};
inline constexpr ScreenIdentifiers PauseMenuScreen{MenuType::PauseMenu, "PauseMenu/AnimationRoot", "PauseMenu/Canvas",
                                                   "PauseMenu/Camera"};
inline constexpr ScreenIdentifiers EndGameMenuScreen{MenuType::EndGameMenu, "EndGameMenu/AnimationRoot",
                                                     "EndGameMenu/Canvas", "EndGameMenu/Camera"};
inline constexpr ScreenIdentifiers AdvertisementMenuScreen{MenuType::AdvertisementMenu,
                                                           "AdvertisementMenu/AnimationRoot",
                                                           "AdvertisementMenu/Canvas", "AdvertisementMenu/Camera"};

// The screens that have a root, a canvas and a camera, in the order the machine and the visibility list them.
inline constexpr const ScreenIdentifiers* AllScreens[] = {
    &LoadingMenuScreen, &SplashMenuScreen, &LevelMenuScreen,   &OptionMenuScreen,
    &InGameMenuScreen,  &PauseMenuScreen,  &EndGameMenuScreen, &AdvertisementMenuScreen,
};

// The scene objects the level flow reads.
inline constexpr std::string_view EndGameMenuNextLevelButton = "EndGameMenu/NextLevelButton";
inline constexpr std::string_view EndGameMenuRetryButton = "EndGameMenu/RetryButton";
inline constexpr std::string_view PauseMenuRetryButton = "PauseMenu/RetryButton";
inline constexpr std::string_view PauseMenuResumeButton = "PauseMenu/ResumeButton";

// The popup root: its show/hide animator's receiver and dispatcher.
inline constexpr std::string_view PopupAnimationRoot = "Popup/AnimationRoot";

}  // namespace screens
