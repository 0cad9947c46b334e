#pragma once

#include <cstdint>

#include "platform/rx/observer.h"

namespace screens {

// The navigation bar's buttons, as a click publishes them; no button publishes None.
enum class NavigationMenuButtonEnum : std::int32_t {
    None = 0,
    Settings = 1,
    Home = 2,
    Missions = 3,
};

// One value per click of a navigation-bar button.
class INavigationMenuButtonClickedStream : public virtual rx::IObservable<NavigationMenuButtonEnum> {};

}  // namespace screens
