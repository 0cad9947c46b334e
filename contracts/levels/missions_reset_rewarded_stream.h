#pragma once

#include "platform/rx/observer.h"

namespace levels {

// The missions-reset offer: true when a rewarded video is to reset the collected missions now, false when the
// offer cannot be served (no video ready).
class IWantToRequestMissionsResetRewardedStream : public virtual rx::IObservable<bool> {};

}  // namespace levels
