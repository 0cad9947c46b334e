/*
 * Folds every change of the balance into one running signal. Each source is turned into an
 * optional function from the previous signal to the next, and the final Scan runs these functions
 * one after another, so the balance lives only in the last signal and no source needs to know it.
 * A load or welcome pack replaces the balance, a credit adds to it, and a category unlock
 * subtracts its cost. The preference is only read here; writing it is left to the controller that
 * subscribes to this stream.
 */
#include "gameplay/currency/user_soft_currency_stream.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/prefs/preference_store.h"
#include "platform/rx/rx.h"

namespace gameplay {

namespace {

using Reason = UserSoftCurrencyUpdateReason;
using Type = UserSoftCurrencyUpdateType;
using UpdateDelegate = UserSoftCurrencyStream::UpdateDelegate;
using MaybeDelegate = std::optional<UpdateDelegate>;

// Exists before any stream, so a debug credit reaches whichever stream is subscribed.
rx::Subject<std::int32_t>& DebugSubject() {
    // A function-local static is built at the first call, whether that comes from a debug credit
    // or from a stream being described.
    static rx::Subject<std::int32_t> subject;
    return subject;
}

// Captures the amount but not the balance, which is taken from the previous signal when the Scan
// runs the function. Two credits in a row therefore add up instead of overwriting each other.
UpdateDelegate Credit(std::int32_t amount, Reason reason) {
    return [amount, reason](const SoftCurrencySignal& previous) {
        return SoftCurrencySignal{UserSoftCurrencyStream::SaturatedSum(previous.FinalAmount, amount), amount, reason,
                                  Type::Credit};
    };
}

// A spend waiting for its category's unlock to be saved.
struct PendingSpend {
    std::string categoryId;
    std::int32_t cost = 0;
};

}  // namespace

void UserSoftCurrencyStream::AddCurrencyDebug(std::int32_t amount) {
    DebugSubject().OnNext(amount);
}

// Widening comes before the addition: 2147483647 + 10 is 2147483657 in 64 bits and is clamped back
// to 2147483647, where a 32-bit sum would overflow. The callers in this file pass amounts of
// 32-bit size, far from the 64-bit limits.
std::int32_t UserSoftCurrencyStream::SaturatedSum(std::int32_t balance, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

rx::Observable<SoftCurrencySignal> UserSoftCurrencyStream::Describe() {
    auto config = configValues_;
    auto loaded = rx::From(loadingCompleted_).Select([config](const rx::Unit&) -> MaybeDelegate {
        // The presence of the key decides, not its value, so a player who spent down to 0 gets no
        // second welcome pack.
        if (prefs::Preferences::HasKey(PrefKey)) {
            const std::int32_t stored = prefs::Preferences::GetInt(PrefKey);
            return UpdateDelegate([stored](const SoftCurrencySignal&) {
                return SoftCurrencySignal{stored, 0, Reason::RetrieveFromUserPrefs, Type::Credit};
            });
        }
        // The amount equals the new balance here, while a load reports amount 0. The saving
        // controller lets this reason through, so the key exists at the next start.
        const std::int32_t welcome = config->GetIntValue("soft_currency_welcome_pack");
        return UpdateDelegate([welcome](const SoftCurrencySignal&) {
            return SoftCurrencySignal{welcome, welcome, Reason::WelcomePack, Type::Credit};
        });
    });

    // A spend is folded only once the category's unlock is on storage: the store announces an unlock after its
    // file is written and raises when the write fails, so a failed unlock costs nothing. The announcement may
    // come before or after the tap reaches this stream, depending on who subscribed to the tap first.
    auto pending = std::make_shared<std::optional<PendingSpend>>();
    auto store = categoryStore_;
    auto spend = [](std::int32_t cost) -> MaybeDelegate {
        return UpdateDelegate([cost](const SoftCurrencySignal& previous) {
            // The signal carries the cost as a positive amount and Type::Debit gives the
            // direction: balance 50 and cost 30 give a final amount of 20 with amount 30.
            return SoftCurrencySignal{SaturatedSum(previous.FinalAmount, -static_cast<std::int64_t>(cost)), cost,
                                      Reason::SpendToUnlockCategory, Type::Debit};
        });
    };
    auto taps = rx::From(categoryClicks_)
                    .Where([](const CategoryTap& tap) { return tap.Affordable && tap.Category != nullptr; })
                    .Select([pending, store, spend](const CategoryTap& tap) -> MaybeDelegate {
                        const std::int32_t cost = tap.Category->SoftCurrencyCost();
                        // The unlock was saved before the tap arrived here, so its announcement
                        // has already passed and the spend is due at once. Otherwise the cost is
                        // parked until the announcement comes.
                        if (store->HasUnlockedContent(tap.Category->Id())) {
                            pending->reset();
                            return spend(cost);
                        }
                        *pending = PendingSpend{tap.Category->Id(), cost};
                        return std::nullopt;
                    });
    auto unlocks = rx::From(store->LastUnlockedContent())
                       .Select([pending, spend](const levels::UnlockableContent& content) -> MaybeDelegate {
                           if (!pending->has_value() || content.UnlockSource != levels::UnlockSource::SoftCurrency ||
                               content.Id != (*pending)->categoryId)
                               return std::nullopt;
                           const std::int32_t cost = (*pending)->cost;
                           // Cleared before the spend is returned, so a repeated announcement
                           // cannot charge the same tap twice.
                           pending->reset();
                           return spend(cost);
                       });

    // Generic because the three sources carry different signal types; all that is needed of them
    // is an Amount.
    auto credits = [](auto source, Reason reason) {
        return rx::From(source).Select(
            [reason](const auto& signal) -> MaybeDelegate { return Credit(signal.Amount, reason); });
    };
    auto debug = DebugSubject().AsObservable().Select(
        [](std::int32_t amount) { return MaybeDelegate(Credit(amount, Reason::EarnFromDebug)); });

    // Empty updates must be filtered out before the Scan, which dereferences each one. A load of
    // 100, a credit of 10 and a spend of 30 come out as 100, 110 and 80.
    return loaded.Merge(taps)
        .Merge(unlocks)
        .Merge(credits(missions_, Reason::EarnFromMission))
        .Merge(credits(diamondBonus_, Reason::EarnFromInGameDiamondBonus))
        .Merge(credits(playerLevel_, Reason::EarnFromPlayerLevel))
        .Merge(debug)
        .Where([](const MaybeDelegate& update) { return update.has_value(); })
        .Scan(SoftCurrencySignal{0, 0, Reason::Initialize, Type::Credit},
              [](const SoftCurrencySignal& previous, const MaybeDelegate& update) { return (*update)(previous); });
}

}  // namespace gameplay
