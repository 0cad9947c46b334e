#pragma once

#include "platform/rx/observer.h"

namespace screens {

// One empty value each time the screen-state machine is about to show an interstitial: when the screen state
// enters its trying-to-show-interstitial phase, and on each extra-interstitial request.
class IWantToShowInterstitialStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace screens
