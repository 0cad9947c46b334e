#pragma once

#include "contracts/gameplay/soft_currency.h"
#include "platform/rx/observer.h"

namespace gameplay {

// One value when a diamond-bonus flight has ended and a further second has passed.
class IInGameDiamondSoftCurrencyAnimationCompleteStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace gameplay
