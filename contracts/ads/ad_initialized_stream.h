#pragma once

#include "platform/rx/observer.h"

namespace ads {

// One empty value each time a start of the advertising SDK has completed, the first start and every restart
// after a consent change; a subscriber that comes after a completed start receives one value at once.
class IAdInitializedStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace ads
