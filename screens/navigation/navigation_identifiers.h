#pragma once

#include <string_view>

// The identifiers under which the scene binds the navigation bar's objects.

namespace screens {

inline constexpr std::string_view NavigationMenuAnimationRoot = "NavigationMenu/AnimationRoot";
inline constexpr std::string_view NavigationMenuCanvas = "NavigationMenu/Canvas";
// The camera that renders the bar, which the flying soft-currency icons use to place themselves.
inline constexpr std::string_view NavigationMenuCamera = "NavigationMenu/Camera";
// Where the flying soft-currency icons end.
inline constexpr std::string_view NavigationMenuSoftCurrencyIcon = "NavigationMenu/SoftCurrencyIcon";

}  // namespace screens
