#include "platform/prefs/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace {

using prefs::PreferenceStore;
using ::testing::HasSubstr;

// Runs one statement on the file (created when missing) with a connection of its own; returns the
// first column of each row.
std::vector<std::string> Query(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::string> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

class PrefsFile : public ::testing::Test {
protected:
    engine::ScopedTempDataFolder data;
    std::string path = engine::Paths::Join(data.Path(), PreferenceStore::kFileName);
};

TEST_F(PrefsFile, EveryTypeSurvivesReopeningTheFile) {
    const std::int32_t ints[] = {0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    const float floats[] = {0.1f,
                            -0.0f,
                            3.0f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max()};
    const std::string texts[] = {"", "plain", "ключ 🎨", "line\nbreak", std::string(100000, 'x')};
    {
        PreferenceStore store(path);
        for (std::size_t i = 0; i < std::size(ints); ++i)
            store.SetInt("int" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i)
            store.SetFloat("float" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(texts); ++i)
            store.SetString("text" + std::to_string(i), texts[i]);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.Save();
    }
    const PreferenceStore store(path);
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("float" + std::to_string(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(store.GetString("text" + std::to_string(i), "default"), texts[i]);
    }
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
    // One row per key, the type written out and SQLite's own type matching it.
    EXPECT_EQ(Query(path, "SELECT type || ':' || typeof(value) FROM preferences WHERE key = 'int1'"),
              std::vector<std::string>{"int:integer"});
    EXPECT_EQ(Query(path, "SELECT type || ':' || typeof(value) FROM preferences WHERE key = 'float0'"),
              std::vector<std::string>{"float:real"});
}

TEST(PrefsStore, MissingKeysAndOtherTypesGiveTheDefault) {
    auto store = PreferenceStore::InMemory();
    EXPECT_EQ(store.GetInt("none"), 0);
    EXPECT_EQ(store.GetFloat("none"), 0.0f);
    EXPECT_EQ(store.GetString("none"), "");
    EXPECT_EQ(store.GetInt("none", 7), 7);
    EXPECT_FALSE(store.HasKey("none"));

    store.SetString("k", "5");
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_EQ(store.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("k"), "5");
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    EXPECT_EQ(store.GetInt("k"), 3);
    store.SetFloat("k", 2.0f);
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_EQ(store.GetFloat("k"), 2.0f);
    EXPECT_TRUE(store.HasKey("k"));
}

TEST_F(PrefsFile, DeletesReachTheFileAtSave) {
    {
        PreferenceStore store(path);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "three");
        store.Save();
        store.DeleteKey("a");
        store.DeleteKey("never-set");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", -1), -1);
        EXPECT_EQ(Query(path, "SELECT key FROM preferences ORDER BY key"), (std::vector<std::string>{"a", "b", "c"}));
        store.Save();
        EXPECT_EQ(Query(path, "SELECT key FROM preferences ORDER BY key"), (std::vector<std::string>{"b", "c"}));

        // Cleared, then written again before the save: only the new key is left.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("b"));
        store.SetInt("d", 4);
        store.Save();
    }
    const PreferenceStore store(path);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("d"), 4);
}

TEST_F(PrefsFile, OtherConnectionsSeeWritesOnlyAfterSave) {
    PreferenceStore writer(path);
    writer.SetInt("user_soft_currency", 120);
    EXPECT_TRUE(writer.HasUnsavedChanges());
    EXPECT_FALSE(PreferenceStore(path).HasKey("user_soft_currency"));
    writer.Save();
    EXPECT_FALSE(writer.HasUnsavedChanges());
    EXPECT_EQ(PreferenceStore(path).GetInt("user_soft_currency"), 120);

    writer.SetInt("user_soft_currency", 90);
    EXPECT_EQ(PreferenceStore(path).GetInt("user_soft_currency"), 120);
}

TEST_F(PrefsFile, ClosingSavesWhatIsLeft) {
    {
        PreferenceStore store(path);
        store.SetString("user_missions", "[]");
    }
    EXPECT_EQ(PreferenceStore(path).GetString("user_missions", "none"), "[]");
}

TEST_F(PrefsFile, OutsideTextIsStoredVerbatim) {
    const std::string keys[] = {
        "'; DROP TABLE preferences; --",
        "\"quoted\"",
        "semi;colon",
        "Robert'); DELETE FROM preferences;--",
        "?1",
        "%s%n",
        "ключ",
        "🎨 emoji",
        "",
    };
    {
        PreferenceStore store(path);
        for (const auto& key : keys)
            store.SetString(key, key + "');--");
        store.Save();
    }
    const PreferenceStore store(path);
    for (const auto& key : keys)
        EXPECT_EQ(store.GetString(key), key + "');--") << key;
    EXPECT_EQ(Query(path, "SELECT count(*) FROM preferences"),
              std::vector<std::string>{std::to_string(std::size(keys))});
}

struct OpenFailure {
    const char* what;
    std::string path;
    std::string message;
};

TEST_F(PrefsFile, OpenFailuresCarryTheFileAndSqlitesMessage) {
    const std::string notADatabase = data.WriteFile("garbage.db", std::string(4096, 'g'));
    const std::string badRow = engine::Paths::Join(data.Path(), "bad-row.db");
    // A table made by something else, without the type check.
    Query(badRow, "CREATE TABLE preferences (key TEXT PRIMARY KEY, type TEXT, value)");
    Query(badRow, "INSERT INTO preferences VALUES ('lives', 'int', 'three')");
    const OpenFailure cases[] = {
        {"missing folder", data.Path() + "/no/such/folder/p.db", "unable to open database file"},
        {"not a database", notADatabase, "file is not a database"},
        {"malformed row", badRow, "the value stored under \"lives\" is not a valid int value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            PreferenceStore store(c.path);
            ADD_FAILURE() << "opened";
        } catch (const prefs::PreferenceError& error) {
            EXPECT_EQ(error.Path(), c.path);
            EXPECT_THAT(error.what(), HasSubstr(c.path));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

TEST_F(PrefsFile, ProcessWideStoreIsTheFileInTheDataFolderUnlessReplaced) {
    prefs::Preferences::CloseDefault();  // opened again below, in this test's data folder
    prefs::Preferences::SetInt("music_enabled", 1);
    {
        prefs::ScopedPreferenceStore scoped;
        prefs::Preferences::SetInt("music_enabled", 0);
        prefs::Preferences::SetString("uid", "in-memory");
        EXPECT_EQ(scoped.Store().GetInt("music_enabled"), 0);
    }
    EXPECT_EQ(prefs::Preferences::GetInt("music_enabled"), 1);
    EXPECT_FALSE(prefs::Preferences::HasKey("uid"));
    EXPECT_EQ(prefs::Preferences::Store().Path(), path);
    prefs::Preferences::Save();
    prefs::Preferences::CloseDefault();

    EXPECT_EQ(PreferenceStore(path).GetInt("music_enabled", -1), 1);
}

}  // namespace
