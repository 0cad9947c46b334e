#pragma once

#include <cstdint>
#include <string>

#include "platform/rx/observer.h"

// The soft currency (diamonds): the changes of the balance that the wallet publishes, and the credits that the
// diamond bonus and the player level hand it.

namespace gameplay {

// Why the balance changed. The numbers are fixed: 3 is the template game's and is not used here.
enum class UserSoftCurrencyUpdateReason : std::int32_t {
    Initialize = 0,
    RetrieveFromUserPrefs = 1,
    WelcomePack = 2,
    EarnFromMission = 4,
    SpendToUnlockCategory = 5,
    EarnFromInGameDiamondBonus = 6,
    EarnFromPlayerLevel = 7,
    EarnFromDebug = 8,
};

enum class UserSoftCurrencyUpdateType : std::int32_t {
    Credit = 0,
    Debit = 1,
};

// One change of the balance: the balance after it, the amount (positive for credits and debits alike, 0 when the
// balance is only loaded), why and which way.
template <class TReason>
struct UserSoftCurrencyUpdateSignal {
    std::int32_t FinalAmount = 0;
    std::int32_t EarnedOrSpentAmount = 0;
    TReason Reason{};
    UserSoftCurrencyUpdateType Type = UserSoftCurrencyUpdateType::Credit;

    std::string ToString() const {
        return "FinalAmount=" + std::to_string(FinalAmount) +
               ", EarnedOrSpentAmount=" + std::to_string(EarnedOrSpentAmount) +
               ", Reason=" + std::to_string(static_cast<std::int32_t>(Reason)) +
               ", Type=" + std::to_string(static_cast<std::int32_t>(Type));
    }
    bool operator==(const UserSoftCurrencyUpdateSignal&) const = default;
};

using SoftCurrencySignal = UserSoftCurrencyUpdateSignal<UserSoftCurrencyUpdateReason>;

// Every change of the balance, from container start; hot: a late subscriber gets no earlier change.
class IUserSoftCurrencyStream : public virtual rx::IObservable<SoftCurrencySignal> {};

// A paid-out diamond bonus.
struct IncrementSoftCurrencyFromInGameDiamondBonusSignal {
    std::int32_t Amount = 0;
    bool operator==(const IncrementSoftCurrencyFromInGameDiamondBonusSignal&) const = default;
};
class IIncrementSoftCurrencyFromInGameDiamondBonusStream
    : public virtual rx::IObservable<IncrementSoftCurrencyFromInGameDiamondBonusSignal> {};

// The flying icons of a paid diamond bonus have landed.
class IInGameDiamondSoftCurrencyAnimationCompleteStream : public virtual rx::IObservable<rx::Unit> {};

// A collected player-level reward.
struct IncrementSoftCurrencyFromLevelSignal {
    std::int32_t Amount = 0;
    bool operator==(const IncrementSoftCurrencyFromLevelSignal&) const = default;
};
class IIncrementSoftCurrencyFromPlayerLevelStream
    : public virtual rx::IObservable<IncrementSoftCurrencyFromLevelSignal> {};

}  // namespace gameplay
