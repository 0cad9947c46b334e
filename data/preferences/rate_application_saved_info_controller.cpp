/*
 * Records the player's answer to the rate question. Accepting and refusing take the same path and
 * differ only in the flag, so a later answer overwrites an earlier one.
 */
#include "data/preferences/rate_application_saved_info_controller.h"

namespace data {

void RateApplicationSavedInfoController::InitializeController() {
    Disposable->Add(rx::From(rateApplicationAccepted_).Subscribe([this](const services::RateApplicationAccepted&) {
        UpdateAndSetRateApplicationClicked(true);
    }));
    Disposable->Add(rx::From(rateApplicationRefused_).Subscribe([this](const services::RateApplicationRefused&) {
        UpdateAndSetRateApplicationClicked(false);
    }));
}

void RateApplicationSavedInfoController::UpdateAndSetRateApplicationClicked(bool accepted) {
    auto& preferences = *userAccountAndPreferencesController_;
    preferences.RateApplicationClicked().SetValue(data::RateApplicationClicked{accepted});
    // Refusals are stamped too: refusing after 12 games stores false and 12. The count is read at
    // the moment of the answer.
    preferences.RateApplicationLastSubmittedSession().SetValue(
        data::RateApplicationLastSubmittedSession{preferences.TotalSessionsCompleted().Value().GamesCount});
}

}  // namespace data
