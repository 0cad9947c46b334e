#pragma once

#include "contracts/screens/navigation_menu.h"
#include "platform/rx/observer.h"

// Whether the navigation bar is shown, and the signals that decide it (its buttons and clicks are in
// navigation_menu.h).

namespace screens {

// True to show the bar, false to hide it; never the same value twice in a row.
class INavigationMenuVisibilityStream : public virtual rx::IObservable<bool> {};

// A screen or splash-popup change after which the bar has its place.
class IWantToShowNavigationMenuStream : public virtual rx::IObservable<rx::Unit> {};
// A screen or splash-popup change after which the bar has no place.
class IWantToHideNavigationMenuStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace screens
