#pragma once

#include <memory>

#include "contracts/gameplay/soft_currency.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"

namespace gameplay {

// Keeps the balance in the preference store under "user_soft_currency", saved at every change.
class UserSoftCurrencyController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    void UpdateUserSoftCurrency(const SoftCurrencySignal& signal);

protected:
    void InitializeController() override;

private:
    DI_INJECT(userSoftCurrency_)
    std::shared_ptr<IUserSoftCurrencyStream> userSoftCurrency_;
};

}  // namespace gameplay
