/*
 * Keeps the rate popup's flag current through two nested subscriptions: the first answer of the
 * remote configuration starts the one that follows the finished-games count. The configured values
 * are read again at each recompute.
 */
#include "services/rate/rate_application_popup_should_be_shown_controller.h"

#include <string>

#include "data/remote_config/remote_config_keys.h"
#include "platform/rx/rx.h"

namespace services {

void RateApplicationPopupShouldBeShownController::InitializeController() {
    Disposable->Add(
        rx::From(remoteConfigInitialized_).First().Subscribe([this](const gameplay::RemoteConfigInitializedInfo&) {
            // Subscribing also delivers the present count, so the flag is computed as soon as the
            // configuration answers, without waiting for another game.
            Disposable->Add(userAccountAndPreferencesController_->TotalSessionsCompleted().AsObservable().Subscribe(
                [this](const data::TotalSessionsCompleted& total) {
                    rateApplicationShouldBeShown_.SetValue(ShouldBeShown(total.GamesCount));
                }));
        }));
}

bool RateApplicationPopupShouldBeShownController::ShouldBeShown(int gamesCount) {
    if (userAccountAndPreferencesController_->RateApplicationClicked().Value().Toggled)
        return false;
    const int minimum = configValuesService_->GetIntValue(data::RemoteConfigKeys::RateApplicationMinEndGameCount);
    const int frequency = configValuesService_->GetIntValue(data::RemoteConfigKeys::RateApplicationReminderFrequency);
    const int last =
        userAccountAndPreferencesController_->RateApplicationLastSubmittedSession().Value().GamesCountIndex;
    // Index 0 stands for no stored answer. Otherwise, with 12 stored and a frequency of 10, 21
    // games give 9 and are too few, while 22 give 10 and are due.
    if (last == 0)
        return gamesCount >= minimum;
    // In 64 bits: a count near the largest int less a negative stored value must not wrap.
    return static_cast<long long>(gamesCount) - last >= frequency;
}

}  // namespace services
