#pragma once

#include "platform/rx/observer.h"

namespace framework {

// Whether the advertising banner is to be shown on the current screen. A late subscriber first receives the
// latest value; the stream starts with false and emits only changes.
class IBannerVisibilityStream : public virtual rx::IObservable<bool> {};

}  // namespace framework
