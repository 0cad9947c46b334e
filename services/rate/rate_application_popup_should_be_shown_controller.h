#pragma once

#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/services/rate_application_signals.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace services {

// Whether the rate popup is due. False until the remote configuration has answered; then recomputed at every
// change of the finished-games count: never again after an acceptance; with no answer stored, due from
// "rate_application_min_end_game_count" games on; after a refusal, due "rate_application_reminder_frequency"
// games after it. Storing an answer does not recompute it.
class RateApplicationPopupShouldBeShownController final : public framework::AbstractController,
                                                          public IRateApplicationPopupShouldBeShownController {
public:
    using Contracts = di::Contracts<IRateApplicationPopupShouldBeShownController>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> RateApplicationShouldBeShown() const override {
        return rateApplicationShouldBeShown_.AsReadOnly();
    }

protected:
    void InitializeController() override;

private:
    bool ShouldBeShown(int gamesCount);

    rx::ReactiveProperty<bool> rateApplicationShouldBeShown_{false};

    DI_INJECT(remoteConfigInitialized_, userAccountAndPreferencesController_, configValuesService_)
    std::shared_ptr<rx::IObservable<gameplay::RemoteConfigInitializedInfo>> remoteConfigInitialized_;
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
};

}  // namespace services
