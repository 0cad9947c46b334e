/*
 * Reports balance signals to analytics as a user property and an event. Each signal received
 * outside the editor goes through two senders that filter by reason: Initialize is reported by
 * neither, a balance read back from the preferences sets only the property, and other changes do
 * both. The event's filter must run before ReasonText, which throws for those two reasons.
 */
#include "gameplay/currency/user_soft_currency_analytic_controller.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/engine/application.h"
#include "platform/rx/rx.h"

namespace gameplay {

namespace {

using Reason = UserSoftCurrencyUpdateReason;

// These texts are sent as the event's reason and differ from most enumerator names:
// EarnFromMission goes out as Mission.
std::string ReasonText(Reason reason) {
    switch (reason) {
        case Reason::WelcomePack:
            return "WelcomePack";
        case Reason::EarnFromMission:
            return "Mission";
        case Reason::SpendToUnlockCategory:
            return "UnlockCategory";
        case Reason::EarnFromInGameDiamondBonus:
            return "InGameDiamondBonus";
        case Reason::EarnFromPlayerLevel:
            return "PlayerLevel";
        case Reason::EarnFromDebug:
            return "Debug";
        case Reason::Initialize:
        case Reason::RetrieveFromUserPrefs:
            break;
    }
    throw std::out_of_range("Reason: " + std::to_string(static_cast<std::int32_t>(reason)));
}

}  // namespace

// An instance already held is kept; otherwise the default one is fetched on first use and
// remembered.
sdk::Analytics& UserSoftCurrencyAnalyticController::Analytics() {
    if (!analytics_)
        analytics_ = sdk::Analytics::DefaultInstance();
    return *analytics_;
}

void UserSoftCurrencyAnalyticController::InitializeController() {
    Disposable->Add(rx::From(userSoftCurrency_).Subscribe([this](const SoftCurrencySignal& signal) {
        // Asked for each signal, so a change of mode takes effect without subscribing again.
        if (engine::Application::IsEditor())
            return;
        SendStockDiamondsUserProperty(signal);
        SendVirtualCurrencyTag(signal);
    }));
}

void UserSoftCurrencyAnalyticController::SendStockDiamondsUserProperty(const SoftCurrencySignal& signal) {
    if (signal.Reason == Reason::Initialize)
        return;
    Analytics().SetUserProperty("stock_coins", std::to_string(signal.FinalAmount));
}

void UserSoftCurrencyAnalyticController::SendVirtualCurrencyTag(const SoftCurrencySignal& signal) {
    if (signal.Reason == Reason::Initialize || signal.Reason == Reason::RetrieveFromUserPrefs)
        return;
    // The sign comes from the type alone, so a debit of 30 is logged as -30. Widening comes first
    // because the lowest 32-bit value has no positive counterpart in 32 bits.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(signal.EarnedOrSpentAmount));
    std::int64_t amount = 0;
    switch (signal.Type) {
        case UserSoftCurrencyUpdateType::Credit:
            amount = magnitude;
            break;
        case UserSoftCurrencyUpdateType::Debit:
            amount = -magnitude;
            break;
        default:
            // Thrown before the event is logged, but after the user property was set.
            throw std::out_of_range("Type: " + std::to_string(static_cast<std::int32_t>(signal.Type)));
    }
    Analytics().LogEvent("virtual_currency", {{"reason", ReasonText(signal.Reason)},
                                              {"currency", std::string("coins")},
                                              {"amount", amount},
                                              {"total_amount", static_cast<std::int64_t>(signal.FinalAmount)}});
}

}  // namespace gameplay
