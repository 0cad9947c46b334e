/*
 * Holds the string keys that the screen request streams pass to the interstitial allowance when a
 * screen change may show an advertisement. A key belongs to a kind of change rather than to one
 * trigger, so several triggers can ask the same one. The values are compile-time views on
 * literals, and a caller that needs an owning key, such as a map of switches, makes a std::string
 * from them.
 */
#pragma once

#include <string_view>

// The remote switches of the game's screen changes, one per path that may put an interstitial before it.

namespace screens::InterstitialKeys {

inline constexpr std::string_view LoadingToSplashNext = "ad_interstitial_loading_to_splash_next_enabled";
inline constexpr std::string_view PauseToSplash = "ad_interstitial_pause_to_splash_enabled";
// Asked for the options Close button and also for the back key on the options, level and in-game
// screens.
inline constexpr std::string_view OptionsToSplash = "ad_interstitial_options_to_splash_enabled";
inline constexpr std::string_view EndGameToSplash = "ad_interstitial_endgame_to_splash_enabled";
inline constexpr std::string_view InGameToSplashNext = "ad_interstitial_ingame_to_splash_next_enabled";
inline constexpr std::string_view LevelsToSplashNext = "ad_interstitial_levels_to_splash_next_enabled";
inline constexpr std::string_view EndGameToInGameRetry = "ad_interstitial_endgame_to_ingame_retry_enabled";
inline constexpr std::string_view EndGameToInGameNext = "ad_interstitial_endgame_to_ingame_next_enabled";
inline constexpr std::string_view PauseToInGameResume = "ad_interstitial_pause_to_ingame_resume_enabled";
inline constexpr std::string_view PauseToInGameRetry = "ad_interstitial_pause_to_ingame_retry_enabled";
inline constexpr std::string_view SplashToInGame = "ad_interstitial_splash_to_ingame_enabled";
inline constexpr std::string_view InGameToEndGameNext = "ad_interstitial_ingame_to_endgame_next_enabled";
inline constexpr std::string_view SplashToLevel = "ad_interstitial_splash_to_level_enabled";
inline constexpr std::string_view SplashToOptions = "ad_interstitial_splash_to_options_enabled";

}  // namespace screens::InterstitialKeys
