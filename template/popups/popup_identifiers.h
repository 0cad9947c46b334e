/*
 * Gives each popup object one fixed text key, so that the code that binds the object and the code
 * that looks it up agree. The constants are views, so a call that takes a std::string needs an
 * explicit conversion, as in std::string(PopupCloseButton).
 */
#pragma once

#include <string_view>

// The identifiers under which the template's scene binds the objects of its popups.

namespace baselode {

inline constexpr std::string_view GameIncreaseScoreWithAdButton = "Game/IncreaseScoreWithAdButton";
inline constexpr std::string_view SplashMenuQuitApplicationButton = "SplashMenu/QuitApplicationButton";
inline constexpr std::string_view PopupCloseButton = "Popup/CloseButton";
inline constexpr std::string_view MissionPopupOkButton = "MissionPopup/OKButton";
inline constexpr std::string_view ChoicePopupButtonVideoIcon = "ChoicePopup/ButtonVideoIcon";
inline constexpr std::string_view ChoicePopupRateTheGameDescriptionImage = "ChoicePopup/RateTheGameDescriptionImage";
inline constexpr std::string_view ChoicePopupUnlockLevelByWatchingAd = "ChoicePopup/UnlockLevelByWatchingAd";
inline constexpr std::string_view ChoicePopupInGameRewardImage = "ChoicePopup/InGameRewardImage";

}  // namespace baselode
