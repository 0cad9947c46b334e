#pragma once

#include "platform/rx/observer.h"

namespace gameplay {

// One value per request for the in-game multiplier's offer popup (a click on the booster's rewarded button, or
// the closing of the notice that no video was ready), only while rewarded requests are not frictionless.
class IWantToShowInGameRewardedPopupStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace gameplay
