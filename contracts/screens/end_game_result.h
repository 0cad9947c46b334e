#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "contracts/data/game_configuration.h"
#include "contracts/screens/user_level_status.h"

namespace screens {

// The result of a finished game: the level, how it ended, the game's result record and the score.
template <class TLevelConfigData, class TLevelResultData>
struct EndGameResult {
    std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> CompletedLevel;
    screens::UserLevelStatus UserLevelStatus = screens::UserLevelStatus::Win1Star;
    TLevelResultData ResultData{};
    std::int32_t Score = 0;

    EndGameResult() = default;
    EndGameResult(screens::UserLevelStatus status, std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> level,
                  TLevelResultData resultData, std::int32_t score)
        : CompletedLevel(std::move(level)), UserLevelStatus(status), ResultData(std::move(resultData)), Score(score) {}

    bool operator==(const EndGameResult&) const = default;
};

}  // namespace screens
