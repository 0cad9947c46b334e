#pragma once

#include "platform/rx/observer.h"

// The game's rewarded offers, one request stream each. True: a video is to be shown for the offer now; false:
// the offer was declined or no video was ready.

namespace gameplay {

// A level that needs a rewarded video to unlock.
class IWantToRequestUnlockLevelRewardedStream : public virtual rx::IObservable<bool> {};
// The in-game multiplier booster.
class IWantToRequestInGameRewardedStream : public virtual rx::IObservable<bool> {};
// Doubling the end-of-level reward.
class IWantToRequestEndGameRewardedStream : public virtual rx::IObservable<bool> {};
// Doubling the offline earnings.
class IWantToShowOfflineDoubleRewardedStream : public virtual rx::IObservable<bool> {};
// The strength booster.
class IWantToRequestInGameStrengthRewardedStream : public virtual rx::IObservable<bool> {};
// The speed booster.
class IWantToRequestInGameSpeedRewardedStream : public virtual rx::IObservable<bool> {};
// The money-per-piece booster.
class IWantToRequestInGameMoneyPerPiecesRewardedStream : public virtual rx::IObservable<bool> {};
// Paying out the diamond bonus.
class IWantToRequestInGameDiamondBonusRewardedStream : public virtual rx::IObservable<bool> {};

// Asks for the money multiplier's confirmation popup (InGameRewarded): while "ads_frictionless" is false, at
// every tap on its button and every closing of its unavailability popup.
class IWantToShowInGameRewardedPopupStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace gameplay
