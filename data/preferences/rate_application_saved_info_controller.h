#pragma once

#include <memory>

#include "contracts/services/rate_application_signals.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/observer.h"

namespace data {

// Keeps the player's last answer to the rate question and the games count at that answer.
class RateApplicationSavedInfoController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    // Stores whether the player accepted, then the current games count as the count at the answer.
    void UpdateAndSetRateApplicationClicked(bool accepted);

protected:
    void InitializeController() override;

private:
    DI_INJECT(userAccountAndPreferencesController_, rateApplicationAccepted_, rateApplicationRefused_)
    std::shared_ptr<IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    std::shared_ptr<rx::IObservable<services::RateApplicationAccepted>> rateApplicationAccepted_;
    std::shared_ptr<rx::IObservable<services::RateApplicationRefused>> rateApplicationRefused_;
};

}  // namespace data
