#pragma once

#include <memory>
#include <string_view>

#include "contracts/screens/end_game_trigger_stream.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "framework/date_time_helper.h"
#include "platform/di/injection.h"

namespace data {

// Counts consecutive calendar days with a finished level. The store keeps the local midnight that began the day
// of the last counted end, so another end on the same day changes nothing, an end on the next day adds 1 and an
// end two or more days later starts again at 0. The very first end also gives 0.
class ConsecutiveEndGameDaysController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    // The tick count (100 ns since the start of year 1) of that midnight, as decimal text. Absent until the first
    // end; a value that is not such a text, or lies outside the representable dates, counts as absent.
    static constexpr std::string_view LastEndGameKey = "consecutive_end_game_last_end_game_key";

protected:
    void InitializeController() override;

private:
    void OnEndGame();
    // The stored midnight, or the earliest representable date-time when there is none.
    static framework::DateTime ReadLastEndGame();

    DI_INJECT(userAccountAndPreferencesController_, endGameTriggerStream_)
    std::shared_ptr<IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    std::shared_ptr<screens::IEndGameTriggerStream> endGameTriggerStream_;
};

}  // namespace data
