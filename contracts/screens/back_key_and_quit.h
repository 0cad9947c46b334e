#pragma once

#include "platform/rx/observer.h"

namespace screens {

// One value per frame in which the back key went down, whatever screen is shown; each consumer filters by the
// screen and popup state itself.
class IWantToBackStream : public virtual rx::IObservable<rx::Unit> {};

// The request to quit the application, raised when the player accepts the quit popup.
struct WantToQuitApplicationSignal {
    bool operator==(const WantToQuitApplicationSignal&) const = default;
};

}  // namespace screens
