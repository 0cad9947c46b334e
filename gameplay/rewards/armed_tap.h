#pragma once

#include "platform/rx/combining.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"

// The tap of a rewarded offer or of a reward panel's close button that counts.

namespace gameplay {

// Each value of `arming` starts a wait for the first value of `taps` after it, dropping the wait of the arming
// before (only the latest arming is listened to). The wait ends with that one tap, or without a value at the
// first value of `ends` (which may come at once, when `ends` replays a state that already ends it).
template <class A, class T, class E>
rx::Observable<T> ArmedTap(const rx::Observable<A>& arming, const rx::Observable<T>& taps,
                           const rx::Observable<E>& ends) {
    return arming.SelectLatest([taps, ends](const A&) { return taps.TakeUntil(ends).Take(1); });
}

// A wait that only a tap or a newer arming ends.
template <class A, class T>
rx::Observable<T> ArmedTap(const rx::Observable<A>& arming, const rx::Observable<T>& taps) {
    return arming.SelectLatest([taps](const A&) { return taps.Take(1); });
}

}  // namespace gameplay
