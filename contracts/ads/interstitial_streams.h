#pragma once

#include <memory>

#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace ads {

// Whether an interstitial can be shown now: false at start, true once one is loaded while the network is
// reachable, false again when the network is lost and at each show request.
class IAdIsInterstitialReadyController {
public:
    virtual ~IAdIsInterstitialReadyController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsInterstitialReady() const = 0;
};

// Interstitial readiness as a stream: the current value at once, then every change.
class IAdIsInterstitialReadyStream : public virtual rx::IObservable<bool> {};

// Requests for an interstitial outside a screen change.
class IWantToShowExtraInterstitialStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace ads
