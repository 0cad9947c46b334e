#pragma once

#include <memory>

#include "contracts/screens/end_game_trigger_stream.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"

namespace data {

// Adds 1 to the number of finished levels at each end of a level.
class TotalGamesCompletedController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override;

private:
    DI_INJECT(userAccountAndPreferencesController_, endGameTriggerStream_)
    std::shared_ptr<IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    std::shared_ptr<screens::IEndGameTriggerStream> endGameTriggerStream_;
};

}  // namespace data
