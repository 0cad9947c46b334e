#pragma once

#include "platform/rx/observer.h"

namespace gameplay {

// The start-up chain's progress from 0 to 1: a new subscriber receives the current value at once, then each change.
class ILoadingProgressionStream : public virtual rx::IObservable<float> {};

}  // namespace gameplay
