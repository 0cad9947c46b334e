#pragma once

#include "platform/rx/observer.h"

namespace gameplay {

// One empty value, for the first screen state in which the splash screen is open while the offline earnings are
// above 0; nothing after it. The splash popup opens its offline-earnings content on it.
class IWantToShowOfflineEarningsStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace gameplay
