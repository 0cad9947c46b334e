/*
 * Checks small records used around the end and the loading of a level: which statuses count as
 * wins, where the constructor arguments of a result end up, and how a missing saved entry shows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "contracts/screens/end_game_result.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/level_services.h"
#include "contracts/screens/loaded_level_data.h"
#include "contracts/screens/user_level_status.h"
#include "data/catalogue/game_configuration.h"

namespace screens {
namespace {

TEST(ScreensRecords, OnlyTheFourGradesAreWins) {
    // Runs past both ends of the winning range, so -1, 0 and 5 to 9 must be refused while 1 to 4
    // are accepted.
    for (int value = -1; value <= 9; ++value) {
        EXPECT_EQ(EndGameStatusHelper::IsWinningStatus(static_cast<UserLevelStatus>(value)), value >= 1 && value <= 4)
            << value;
    }
}

TEST(ScreensRecords, EndGameResultTakesTheStatusFirst) {
    struct Record {
        int money = 0;
        bool operator==(const Record&) const = default;
    };
    auto level = std::make_shared<data::LevelConfiguration<int>>(1, "L1", "c", 0, false, 0, false);
    const EndGameResult<int, Record> result(UserLevelStatus::Lose, level, Record{3}, 9);
    EXPECT_EQ(result.UserLevelStatus, UserLevelStatus::Lose);
    EXPECT_EQ(result.CompletedLevel, level);
    EXPECT_EQ(result.ResultData, Record{3});
    EXPECT_EQ(result.Score, 9);
}

TEST(ScreensRecords, LoadedLevelWithoutASavedEntryHasNone) {
    auto level = std::make_shared<data::LevelConfiguration<int>>(1, "L1", "c", 0, false, 0, false);
    const LoadedLevelData<int, float> loaded{level, {}};
    EXPECT_FALSE(loaded.LevelSaveData.HasValue);
    const auto entry = std::make_shared<const data::LevelSaveData<float>>(UserLevelStatus::WinPerfect, 2.0f);
    // Both sides hold the same level pointer, so the saved entry alone has to make them unequal.
    EXPECT_NE(loaded, (LoadedLevelData<int, float>{level, framework::Optionals::Of(entry)}));
}

}  // namespace
}  // namespace screens
