#pragma once

#include "platform/rx/observer.h"

namespace levels {

// One value per request to show the missions popup of the splash screen; the splash popups open it.
class IWantToShowMissionPopupStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace levels
