#include "data/preferences/preferences_helper.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace data {
namespace {

// A store in a file, read back through a second connection: what that one sees is on storage.
class DataPreferencesHelper : public ::testing::Test {
protected:
    prefs::PreferenceStore OnStorage() const { return prefs::PreferenceStore(path); }

    engine::ScopedTempDataFolder folder;
    std::string path = engine::Paths::Join(folder.Path(), "preferences.db");
    prefs::ScopedPreferenceStore scope{path};
};

TEST_F(DataPreferencesHelper, EachWriteIsOnStorageInTheStoredForm) {
    PreferencesHelper::SetAndSaveString("text", "a \"quoted\"; text");
    PreferencesHelper::SetAndSaveInt("int", -7);
    PreferencesHelper::SetAndSaveFloat("float", 0.25f);
    PreferencesHelper::SetAndSaveBool("on", true);
    PreferencesHelper::SetAndSaveBool("off", false);
    PreferencesHelper::SetAndSaveLong("long", std::numeric_limits<std::int64_t>::max());
    PreferencesHelper::SetAndSaveLong("negative", -1234567890123);

    const prefs::PreferenceStore stored = OnStorage();
    EXPECT_EQ(stored.GetString("text"), "a \"quoted\"; text");
    EXPECT_EQ(stored.GetInt("int"), -7);
    EXPECT_EQ(stored.GetFloat("float"), 0.25f);
    // Booleans are the flags' integers, 64-bit integers their decimal text.
    EXPECT_EQ(stored.GetInt("on", -1), 1);
    EXPECT_EQ(stored.GetInt("off", -1), 0);
    EXPECT_EQ(stored.GetString("long"), "9223372036854775807");
    EXPECT_EQ(stored.GetString("negative"), "-1234567890123");
}

TEST_F(DataPreferencesHelper, AWriteReplacesAValueOfAnotherType) {
    PreferencesHelper::SetAndSaveString("key", "text");
    PreferencesHelper::SetAndSaveBool("key", true);
    const prefs::PreferenceStore stored = OnStorage();
    EXPECT_EQ(stored.GetInt("key"), 1);
    EXPECT_EQ(stored.GetString("key", "none"), "none");
}

TEST_F(DataPreferencesHelper, DeleteAndSaveRemovesTheKeyFromStorage) {
    PreferencesHelper::SetAndSaveInt("key", 3);
    PreferencesHelper::DeleteAndSave("key");
    PreferencesHelper::DeleteAndSave("never-there");
    EXPECT_FALSE(OnStorage().HasKey("key"));
    EXPECT_FALSE(scope.Store().HasUnsavedChanges());
}

}  // namespace
}  // namespace data
