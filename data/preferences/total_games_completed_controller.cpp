#include "data/preferences/total_games_completed_controller.h"

#include <cstdint>
#include <limits>

#include "platform/engine/log.h"

namespace data {

void TotalGamesCompletedController::InitializeController() {
    Disposable->Add(rx::From(endGameTriggerStream_).Subscribe([this](rx::Unit) {
        auto& property = userAccountAndPreferencesController_->TotalSessionsCompleted();
        const std::int32_t count = property.Value().GamesCount;
        if (count == std::numeric_limits<std::int32_t>::max()) {
            // The stored integer cannot count further; it stays at the largest count rather than wrap.
            engine::Log::Warning("TotalGamesCompletedController - The games count is at its largest value");
            return;
        }
        property.SetValue(data::TotalSessionsCompleted{count + 1});
    }));
}

}  // namespace data
