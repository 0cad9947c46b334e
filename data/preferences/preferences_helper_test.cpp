/*
 * Checks that each helper call reaches the database file by itself, and that a failed save loses
 * nothing. Writes go through the scoped store that the static preference calls use, while checks
 * of stored values open the same file again. The failure tests block saving with a database lock
 * or with injected file errors, then make one good write and expect the delayed changes to arrive
 * with it.
 */
#include "data/preferences/preferences_helper.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/faulty_files.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/database_lock.h"
#include "platform/prefs/testing/faulty_sqlite.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace data {
namespace {

// A store in a file, read back through a second connection: what that one sees is on storage.
class DataPreferencesHelper : public ::testing::Test {
protected:
    // Opens the file anew on each call, so a change still waiting in the scoped store is not seen
    // here.
    prefs::PreferenceStore OnStorage() const { return prefs::PreferenceStore(path); }

    // The order of these members is needed: path is built from folder, and scope opens path.
    // Destruction runs the other way, so the store goes before its folder.
    engine::ScopedTempDataFolder folder;
    std::string path = engine::Paths::Join(folder.Path(), "preferences.db");
    prefs::ScopedPreferenceStore scope{path, std::chrono::milliseconds(0)};
};

TEST_F(DataPreferencesHelper, EachWriteIsOnStorageInTheStoredForm) {
    PreferencesHelper::SetAndSaveString("text", "a \"quoted\"; text");
    PreferencesHelper::SetAndSaveInt("int", -7);
    PreferencesHelper::SetAndSaveFloat("float", 0.25f);
    PreferencesHelper::SetAndSaveBool("on", true);
    PreferencesHelper::SetAndSaveBool("off", false);
    // The largest 64-bit value fits neither a 32-bit integer nor a float exactly, so it shows that
    // the text form keeps every digit.
    PreferencesHelper::SetAndSaveLong("long", std::numeric_limits<std::int64_t>::max());
    PreferencesHelper::SetAndSaveLong("negative", -1234567890123);

    const prefs::PreferenceStore stored = OnStorage();
    EXPECT_EQ(stored.GetString("text"), "a \"quoted\"; text");
    EXPECT_EQ(stored.GetInt("int"), -7);
    EXPECT_EQ(stored.GetFloat("float"), 0.25f);
    // Booleans are the flags' integers, 64-bit integers their decimal text.
    EXPECT_EQ(stored.GetInt("on", -1), 1);
    // The default of -1 proves that 0 was really stored and that the key is not just missing.
    EXPECT_EQ(stored.GetInt("off", -1), 0);
    EXPECT_EQ(stored.GetString("long"), "9223372036854775807");
    EXPECT_EQ(stored.GetString("negative"), "-1234567890123");
}

TEST_F(DataPreferencesHelper, AWriteReplacesAValueOfAnotherType) {
    PreferencesHelper::SetAndSaveString("key", "text");
    PreferencesHelper::SetAndSaveBool("key", true);
    const prefs::PreferenceStore stored = OnStorage();
    EXPECT_EQ(stored.GetInt("key"), 1);
    // The key now holds an integer, so reading it as text gives the default and no remnant of the
    // old text.
    EXPECT_EQ(stored.GetString("key", "none"), "none");
}

TEST_F(DataPreferencesHelper, DeleteAndSaveRemovesTheKeyFromStorage) {
    PreferencesHelper::SetAndSaveInt("key", 3);
    PreferencesHelper::DeleteAndSave("key");
    // Deleting a key that does not exist raises nothing and leaves nothing unsaved.
    PreferencesHelper::DeleteAndSave("never-there");
    EXPECT_FALSE(OnStorage().HasKey("key"));
    EXPECT_FALSE(scope.Store().HasUnsavedChanges());
}

// A switch or a counter that asked for the write must go on working: the change waits in the store.
TEST_F(DataPreferencesHelper, AFailedSaveRaisesNothingAndTheChangeGoesWithTheNextSave) {
    engine::ScopedLogCapture log;
    {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so each save inside this block fails.
        // The lock ends with the block, which lets the later save succeed.
        prefs::testing::ScopedDatabaseLock lock(path, "BEGIN IMMEDIATE");
        EXPECT_NO_THROW(PreferencesHelper::SetAndSaveBool("music_enabled", false));
        EXPECT_NO_THROW(PreferencesHelper::SetAndSaveLong("consecutive_end_game_last_end_game_key", 42));
        EXPECT_NO_THROW(PreferencesHelper::DeleteAndSave("uid"));
    }
    EXPECT_TRUE(scope.Store().HasUnsavedChanges());
    const auto errors = log.Sink().Messages(engine::LogLevel::Error);
    // One error per call: each of the three tried its own save and failed on its own.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], ::testing::StartsWith("PreferencesHelper - \"music_enabled\" could not be saved; the "
                                                 "change is kept for the next save : Preference store \"" +
                                                 path + "\""));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("database is locked"));

    // A write to an unrelated key is enough, because a save takes all waiting changes with it.
    PreferencesHelper::SetAndSaveInt("total_sessions_completed", 3);
    EXPECT_FALSE(scope.Store().HasUnsavedChanges());
    const prefs::PreferenceStore stored = OnStorage();
    EXPECT_EQ(stored.GetInt("music_enabled", -1), 0);
    EXPECT_EQ(stored.GetString("consecutive_end_game_last_end_game_key"), "42");
    EXPECT_EQ(stored.GetInt("total_sessions_completed"), 3);
}

TEST(DataPreferencesHelperFaults, AFullDiskOrAnInputOutputErrorRaisesNothing) {
    engine::ScopedTempDataFolder folder;
    const std::string path = engine::Paths::Join(folder.Path(), "preferences.db");
    engine::testing::FaultPlan plan;
    // Set up before the store is opened, and after plan, so that plan outlives it.
    prefs::testing::ScopedFaultySqlite faulty(plan);
    {
        prefs::ScopedPreferenceStore scope{path};
        for (const int error : {ENOSPC, EIO}) {
            plan.Arm({engine::testing::FileFault::Kind::Fail, error, 0, true});
            EXPECT_NO_THROW(PreferencesHelper::SetAndSaveFloat("volume", 0.5f));
            EXPECT_TRUE(scope.Store().HasUnsavedChanges());
            // The fault is lifted but volume stays unsaved; only the write of uid after the loop
            // carries it to the file.
            plan.Disarm();
        }
        PreferencesHelper::SetAndSaveString("uid", "player");
    }
    // Opened after the block has closed the first store, so the values can only come from the
    // file.
    const prefs::PreferenceStore stored(path);
    EXPECT_EQ(stored.GetFloat("volume"), 0.5f);
    EXPECT_EQ(stored.GetString("uid"), "player");
}

}  // namespace
}  // namespace data
