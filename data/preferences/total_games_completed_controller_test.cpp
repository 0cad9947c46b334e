/*
 * Checks that each end of a level raises the stored games count by one, that the count stops at
 * the largest 32-bit value, and that counting goes on while saves fail. A signal runs from the
 * hand-fed stream through the counting controller into the preferences controller's property, and
 * that property's writer stores it.
 */
#include "data/preferences/total_games_completed_controller.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "data/preferences/testing/preference_fakes.h"
#include "framework/di_container_extensions.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/database_lock.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace data {
namespace {

class DataTotalGamesCompleted : public ::testing::Test {
protected:
    // A count that a test wants loaded has to be in the store before this call.
    IUserAccountAndPreferencesController& Start() {
        toggles.Bind(container);
        container.Bind<screens::IEndGameTriggerStream>().FromInstance(endGame);
        framework::DiContainerExtensions::BindController<UserAccountAndPreferencesController>(container);
        framework::DiContainerExtensions::BindController<TotalGamesCompletedController>(container);
        container.Start();
        return *container.Resolve<IUserAccountAndPreferencesController>();
    }

    prefs::ScopedPreferenceStore scope;
    prefs::PreferenceStore& store = scope.Store();
    testing::ToggleStreams toggles;
    std::shared_ptr<testing::SubjectStream<screens::IEndGameTriggerStream>> endGame =
        testing::MakeStream<screens::IEndGameTriggerStream>();
    di::Container container;
};

TEST_F(DataTotalGamesCompleted, EachEndOfALevelAddsOneAndStoresIt) {
    store.SetInt("total_sessions_completed", 6);
    auto& preferences = Start();

    endGame->Emit();
    EXPECT_EQ(preferences.TotalSessionsCompleted().Value().GamesCount, 7);
    EXPECT_EQ(store.GetInt("total_sessions_completed"), 7);
    // The second signal builds on the value the first one left: 6 became 7 and now becomes 8.
    endGame->Emit();
    EXPECT_EQ(store.GetInt("total_sessions_completed"), 8);
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(DataTotalGamesCompleted, TheLargestCountStaysThere) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    store.SetInt("total_sessions_completed", kMax);
    auto& preferences = Start();
    // Capture begins after the start, so the warning looked for below comes from the signal.
    engine::ScopedLogCapture log;

    endGame->Emit();

    EXPECT_EQ(preferences.TotalSessionsCompleted().Value().GamesCount, kMax);
    EXPECT_EQ(store.GetInt("total_sessions_completed"), kMax);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning,
                                    "TotalGamesCompletedController - The games count is at its largest value"));
}

// A count whose save fails is kept, and games go on being counted.
TEST(DataTotalGamesCompletedFailingSaves, GamesAreCountedWhileTheSavesFail) {
    // Declared first so that it is destroyed last, after the store whose file lies in it.
    engine::ScopedTempDataFolder folder;
    const std::string path = engine::Paths::Join(folder.Path(), "preferences.db");
    prefs::ScopedPreferenceStore scope{path, std::chrono::milliseconds(0)};
    testing::ToggleStreams toggles;
    auto endGame = testing::MakeStream<screens::IEndGameTriggerStream>();
    di::Container container;
    toggles.Bind(container);
    container.Bind<screens::IEndGameTriggerStream>().FromInstance(endGame);
    framework::DiContainerExtensions::BindController<UserAccountAndPreferencesController>(container);
    framework::DiContainerExtensions::BindController<TotalGamesCompletedController>(container);
    container.Start();
    auto& preferences = *container.Resolve<IUserAccountAndPreferencesController>();
    engine::ScopedLogCapture log;
    {
        // BEGIN IMMEDIATE takes SQLite's write lock, so the store's own connection cannot write
        // until this inner scope ends.
        prefs::testing::ScopedDatabaseLock lock(path, "BEGIN IMMEDIATE");
        endGame->Emit();
        endGame->Emit();
    }
    // The property moves on although neither save worked: 0 becomes 1, then 2.
    EXPECT_EQ(preferences.TotalSessionsCompleted().Value().GamesCount, 2);
    // One error for each of the two failed saves.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 2u);
    // The lock is gone, so this save works and carries the full count, including the two games
    // whose saves failed.
    endGame->Emit();
    // A second store opened on the same path reads what reached the file, not what the first store
    // holds in memory.
    EXPECT_EQ(prefs::PreferenceStore(path).GetInt("total_sessions_completed"), 3);
}

}  // namespace
}  // namespace data
