#include "gameplay/currency/user_soft_currency_controller.h"

#include "data/preferences/preferences_helper.h"
#include "gameplay/currency/user_soft_currency_stream.h"
#include "platform/rx/rx.h"

namespace gameplay {

void UserSoftCurrencyController::InitializeController() {
    // Nothing is stored before the balance is loaded: a change folded onto the starting 0 would overwrite the
    // stored balance before it is read.
    Disposable->Add(rx::From(userSoftCurrency_)
                        .SkipWhile([](const SoftCurrencySignal& signal) {
                            return signal.Reason != UserSoftCurrencyUpdateReason::RetrieveFromUserPrefs &&
                                   signal.Reason != UserSoftCurrencyUpdateReason::WelcomePack;
                        })
                        .Subscribe([this](const SoftCurrencySignal& signal) { UpdateUserSoftCurrency(signal); }));
}

void UserSoftCurrencyController::UpdateUserSoftCurrency(const SoftCurrencySignal& signal) {
    data::PreferencesHelper::SetAndSaveInt(UserSoftCurrencyStream::PrefKey, signal.FinalAmount);
}

}  // namespace gameplay
