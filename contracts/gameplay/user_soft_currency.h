#pragma once

#include <cstdint>

#include "platform/rx/observer.h"

// The soft currency as its readers see it: one signal per change of the balance.

namespace gameplay {

enum class UserSoftCurrencyUpdateType : std::int32_t {
    Credit = 0,
    Debit = 1,
};

// Why the game's balance changed. Initialize is the fold's starting point and is never published.
enum class UserSoftCurrencyUpdateReason : std::int32_t {
    Initialize = 0,
    RetrieveFromUserPrefs = 1,
    WelcomePack = 2,
    EarnFromMission = 3,
    SpendToUnlockCategory = 4,
    EarnFromInGameDiamondBonus = 5,
    EarnFromPlayerLevel = 6,
    EarnFromDebug = 7,
};

// One change: the balance after it, the amount (positive for credits and debits alike; 0 when the balance is
// only loaded), the reason and the direction.
template <class TReason>
struct UserSoftCurrencyUpdateSignal {
    std::int32_t FinalAmount = 0;
    std::int32_t EarnedOrSpentAmount = 0;
    TReason Reason{};
    UserSoftCurrencyUpdateType Type = UserSoftCurrencyUpdateType::Credit;

    bool operator==(const UserSoftCurrencyUpdateSignal&) const = default;
};

// The stream of soft-currency changes; hot, every subscriber sees the same signals.
template <class TReason>
class IUserSoftCurrencyStream : public virtual rx::IObservable<UserSoftCurrencyUpdateSignal<TReason>> {};

}  // namespace gameplay
