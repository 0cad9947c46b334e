#pragma once

#include <memory>

#include "contracts/gameplay/soft_currency.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/sdk/analytics.h"

namespace gameplay {

// Reports the balance: the user property "stock_coins" at every change, and the event "virtual_currency" for
// every change but a load. Nothing is sent inside the editor.
class UserSoftCurrencyAnalyticController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    void SendStockDiamondsUserProperty(const SoftCurrencySignal& signal);
    void SendVirtualCurrencyTag(const SoftCurrencySignal& signal);

protected:
    void InitializeController() override;

private:
    sdk::Analytics& Analytics();

    DI_INJECT(userSoftCurrency_, di::Optional(analytics_))
    std::shared_ptr<IUserSoftCurrencyStream> userSoftCurrency_;
    std::shared_ptr<sdk::Analytics> analytics_;
};

}  // namespace gameplay
