/*
 * Checks the preference store against real files in a temporary folder. Most tests write through
 * one store, let it close at the end of a block, and then look at the result with a fresh store or
 * with plain SQL on a separate connection, so that values cached in memory cannot pass for saved
 * ones. Failures are produced by planting foreign files, by holding a database lock or by making
 * SQLite's file operations fail at a chosen point. The last tests go through the process-wide
 * store, which keeps its state between tests and is therefore closed before and after use.
 */
#include "platform/prefs/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/paths.h"
#include "platform/engine/png_file.h"
#include "platform/engine/testing/faulty_files.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/testing/database_lock.h"
#include "platform/prefs/testing/faulty_sqlite.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace {

using prefs::PreferenceStore;
using ::testing::HasSubstr;

// Runs one statement on the file (created when missing) with a connection of its own; returns the
// first column of each row.
std::vector<std::string> Query(const std::string& path, const char* sql) {
    // Only the first statement in `sql` is compiled by sqlite3_prepare_v2, so callers that need
    // two statements call this twice. The checks are EXPECT rather than ASSERT because ASSERT
    // returns without a value, which a function returning a vector cannot do.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::string> rows;
    // A statement that yields no rows, such as an INSERT, runs completely in the first step and
    // leaves the result empty.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        // SQLite gives a null pointer for a NULL column, and building a std::string from that is
        // undefined, so NULL is reported as an empty text.
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Gives each test its own folder and the path of a store file in it that does not exist yet.
// `data` must stay declared before `path`, because members are initialized in declaration order
// and `path` is built from `data`.
class PrefsFile : public ::testing::Test {
protected:
    engine::ScopedTempDataFolder data;
    std::string path = engine::Paths::Join(data.Path(), PreferenceStore::kFileName);
};

TEST_F(PrefsFile, EveryTypeSurvivesReopeningTheFile) {
    const std::int32_t ints[] = {0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    // Values that a careless conversion would change: 0.1f has no exact binary form, -0.0f differs
    // from zero only in its sign bit, and denorm_min is the smallest value above zero.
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
        // SQLite stores a NaN bound as a double as NULL, so NaN needs handling of its own in the
        // store. It is kept out of the array and checked with isnan, since NaN never equals
        // itself.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.Save();
    }
    const PreferenceStore store(path);
    // The default 7 is not among the stored integers, so a lost key cannot pass as a stored value.
    // The defaults in the loops below are chosen the same way.
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        // Compares bits, not values: -0.0f == 0.0f is true, so a plain comparison would miss a
        // lost sign.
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

    // The text looks like a number on purpose: GetInt must return its default 7, not a parsed 5.
    store.SetString("k", "5");
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_EQ(store.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("k"), "5");
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    EXPECT_EQ(store.GetInt("k"), 3);
    // 2.0f is a whole number, yet GetInt still gives 7: the type last written decides, not whether
    // the value would convert.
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
        // Deleting a key that was never set is allowed and must not disturb the save that follows.
        store.DeleteKey("never-set");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", -1), -1);
        // The store already hides "a", but a second connection still finds it, because the delete
        // is waiting in memory for the save.
        EXPECT_EQ(Query(path, "SELECT key FROM preferences ORDER BY key"), (std::vector<std::string>{"a", "b", "c"}));
        store.Save();
        EXPECT_EQ(Query(path, "SELECT key FROM preferences ORDER BY key"), (std::vector<std::string>{"b", "c"}));

        // Cleared, then written again before the save: only the new key is left.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("b"));
        // Order matters here: the save must apply the clearing before this write. The other way
        // round, "d" would be wiped as well.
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
    // The temporary store reads the file afresh and closes at the end of the statement, so it
    // shows what is on disk and holds nothing open during the save below.
    EXPECT_FALSE(PreferenceStore(path).HasKey("user_soft_currency"));
    writer.Save();
    EXPECT_FALSE(writer.HasUnsavedChanges());
    EXPECT_EQ(PreferenceStore(path).GetInt("user_soft_currency"), 120);

    writer.SetInt("user_soft_currency", 90);
    // 90 is still only in the writer's memory, so the file keeps giving the 120 of the last save.
    EXPECT_EQ(PreferenceStore(path).GetInt("user_soft_currency"), 120);
}

TEST_F(PrefsFile, ClosingSavesWhatIsLeft) {
    {
        PreferenceStore store(path);
        // There is no Save call here on purpose: the destructor at the end of the block has to
        // write the value.
        store.SetString("user_missions", "[]");
    }
    EXPECT_EQ(PreferenceStore(path).GetString("user_missions", "none"), "[]");
}

TEST_F(PrefsFile, OutsideTextIsStoredVerbatim) {
    // Keys that would do harm if pasted into SQL or used as a format string, along with non-ASCII
    // text and the empty key, which is a valid key like the others. They must stay distinct, since
    // the row count at the end is compared with the size of this array.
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

TEST_F(PrefsFile, OpenFailuresCarryTheFileAndSqlitesMessage) {
    const std::string notADatabase = data.WriteFile("garbage.db", std::string(4096, 'g'));
    const std::string badRow = engine::Paths::Join(data.Path(), "bad-row.db");
    // Opening and saving an empty store is enough to create its table, which the INSERT below
    // needs.
    PreferenceStore(badRow).Save();
    Query(badRow, "INSERT INTO preferences VALUES ('lives', 'int', 1099511627776)");  // passes the type check
    // The file is refused for its table definition, before its bad row matters. The primary key on
    // a TEXT column makes SQLite add an automatic index, which is why two names are expected in
    // sqlite_master at the end.
    const std::string otherTable = engine::Paths::Join(data.Path(), "other-table.db");
    // A table made by something else, without the type check.
    Query(otherTable, "CREATE TABLE preferences (key TEXT PRIMARY KEY, type TEXT, value)");
    Query(otherTable, "INSERT INTO preferences VALUES ('lives', 'int', 'three')");
    using Cause = prefs::PreferenceError::Cause;
    const struct {
        const char* what;
        std::string path;
        std::string message;
        Cause cause;
    } cases[] = {
        {"missing folder", data.Path() + "/no/such/folder/p.db", "unable to open database file", Cause::Storage},
        {"not a database", notADatabase, "file is not a database", Cause::NotAStore},
        {"malformed row", badRow, "the value stored under \"lives\" is not a valid int value", Cause::NotAStore},
        {"another table", otherTable, "the file is an SQLite database, but not a preference store of this game",
         Cause::NotAStore},
    };
    // The constructor is used directly because it reports failures by throwing, where
    // OpenOrRecover would work around them. The cause matters as much as the message: a missing
    // folder is Storage, while the files with the wrong content are NotAStore.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            PreferenceStore store(c.path);
            ADD_FAILURE() << "opened";
        } catch (const prefs::PreferenceError& error) {
            EXPECT_EQ(error.Path(), c.path);
            EXPECT_THAT(error.what(), HasSubstr(c.path));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_EQ(error.Reason(), c.cause);
        }
    }
    // Nothing of ours was written into the other database.
    EXPECT_EQ(Query(otherTable, "SELECT name FROM sqlite_master ORDER BY name"),
              (std::vector<std::string>{"preferences", "sqlite_autoindex_preferences_1"}));
}

std::string Bytes(const std::string& path) {
    // Binary mode keeps line endings untouched. A file that cannot be opened reads as an empty
    // string, so comparing with non-empty content also proves that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes a locked database fail at once instead of after the default two seconds.
constexpr std::chrono::milliseconds kNoWait{0};

// Every call failed for the whole run with a foreign file there: it is kept, byte for byte, and the store
// starts afresh.
TEST_F(PrefsFile, AFileThatIsNoStoreOfOursIsKeptAsideAndANewStoreStarts) {
    // The fixed seed gives the same bytes on every run and platform, as the output of mt19937 is
    // set by the C++ standard.
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string picture = engine::PngFile::Encode(engine::Texture2D("p", 2, 2, std::vector<engine::Color32>(4)));
    // `plant` puts the foreign file at `path`, and `copy` is the name it must be kept under. The
    // lambdas capture by reference, so they rely on the locals above staying alive through the
    // loop.
    const struct {
        const char* what;
        std::function<void()> plant;
        std::string copy;
    } cases[] = {
        {"a picture", [&] { data.WriteFile(PreferenceStore::kFileName, picture); }, path + ".corrupt"},
        {"random bytes", [&] { data.WriteFile(PreferenceStore::kFileName, noise); }, path + ".corrupt"},
        {"another database", [&] { Query(path, "CREATE TABLE scores (player TEXT, points INTEGER)"); },
         path + ".corrupt"},
        {"our table and another",
         [&] {
             // The temporary store is closed again before the next statement alters the file
             // through another connection.
             PreferenceStore(path).Save();
             Query(path, "CREATE TABLE extra (a)");
         },
         path + ".corrupt"},
        {"a row that does not fit",
         [&] {
             PreferenceStore(path).Save();
             Query(path, "INSERT INTO preferences VALUES ('lives', 'int', 1099511627776)");
         },
         path + ".corrupt"},
        {"a folder", [&] { std::filesystem::create_directory(path); }, path + ".corrupt"},
        {"again, with earlier copies",
         [&] {
             data.WriteFile("preferences.db.corrupt", "first");
             // Only a journal exists under the ".1" name, yet that name must count as taken: a
             // database moved there would sit beside a journal that is not its own. With
             // ".corrupt" taken too, the first free name is ".corrupt.2".
             data.WriteFile("preferences.db.corrupt.1-journal", "a journal of a copy");
             data.WriteFile(PreferenceStore::kFileName, noise);
         },
         path + ".corrupt.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder. A ".corrupt" file left by the case before would
        // push the next copy to ".corrupt.1" and break the expected name.
        for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
            std::filesystem::remove_all(entry.path());
        c.plant();
        // Must be asked before the store opens, because afterwards `path` is the new database file
        // whatever was there before.
        const bool folder = std::filesystem::is_directory(path);
        const std::string before = folder ? "" : Bytes(path);
        engine::ScopedLogCapture log;
        {
            PreferenceStore store = PreferenceStore::OpenOrRecover(path, kNoWait);
            // Rules out the fallback to a store in memory, which would report kInMemoryPath.
            EXPECT_EQ(store.Path(), path);
            EXPECT_FALSE(store.HasKey("lives"));
            store.SetInt("music_enabled", 0);
            store.Save();
        }
        // The strict constructor throws on a foreign file, so this also shows that the new file is
        // a proper store.
        EXPECT_EQ(PreferenceStore(path).GetInt("music_enabled", -1), 0);
        if (folder) {
            EXPECT_TRUE(std::filesystem::is_directory(c.copy));
        } else {
            EXPECT_EQ(Bytes(c.copy), before);
        }
        if (std::string(c.what) == "again, with earlier copies") {
            EXPECT_EQ(Bytes(path + ".corrupt"), "first");
            EXPECT_EQ(Bytes(path + ".corrupt.1-journal"), "a journal of a copy");
        }
        const auto errors = log.Sink().Messages(engine::LogLevel::Error);
        // ASSERT stops the test here, as errors[0] below would be out of range if nothing had been
        // logged.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("Preference store \"" + path + "\""));
        EXPECT_THAT(errors[0], HasSubstr("it is kept as \"" + c.copy + "\" and a new store starts with the defaults"));
    }
}

TEST_F(PrefsFile, AFileLockedByAnotherConnectionIsLeftAloneForAStoreInMemory) {
    {
        PreferenceStore store(path);
        store.SetInt("music_enabled", 0);
        store.Save();
    }
    {
        // An exclusive transaction shuts out readers too in SQLite's rollback journal mode, so the
        // store cannot even load the file.
        prefs::testing::ScopedDatabaseLock lock(path, "BEGIN EXCLUSIVE");
        engine::ScopedLogCapture log;
        PreferenceStore store = PreferenceStore::OpenOrRecover(path, kNoWait);
        EXPECT_EQ(store.Path(), PreferenceStore::kInMemoryPath);
        // Differs from the 0 saved in the file, so the last check would reveal a write that leaked
        // from memory to disk.
        store.SetInt("music_enabled", 1);
        store.Save();
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "kept in memory for this run only"));
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
    EXPECT_EQ(PreferenceStore::OpenOrRecover(path, kNoWait).GetInt("music_enabled", -1), 0);
}

// A read that fails once, wherever it falls in the opening, must not cost the player every preference.
TEST_F(PrefsFile, AnOpeningStruckByOneInputOutputErrorIsTriedAgain) {
    {
        PreferenceStore store(path);
        store.SetInt("total_sessions_completed", 12);
        store.Save();
    }
    // `plan` is declared before `faulty`, so it is destroyed after it and outlives the hook that
    // was given it.
    engine::testing::FaultPlan plan;
    prefs::testing::ScopedFaultySqlite faulty(plan);
    plan.Arm({});
    // A trial opening that only counts file operations. The loop below then repeats the opening
    // with a failure at each position in turn: with 10 operations, `at` would run from 0 to 9.
    PreferenceStore(path, kNoWait);
    const std::int64_t operations = plan.Operations();
    // Without this, a hook that counted nothing would leave the loop empty and the test would pass
    // without checking anything.
    ASSERT_GT(operations, 3);
    for (std::int64_t at = 0; at < operations; ++at) {
        SCOPED_TRACE(at);
        engine::ScopedLogCapture log;
        plan.Arm({engine::testing::FileFault::Kind::Fail, EIO, at});
        {
            PreferenceStore store = PreferenceStore::OpenOrRecover(path, kNoWait);
            // Ends the fault before the checks and the closing, so that only the opening can be
            // struck.
            plan.Disarm();
            EXPECT_EQ(store.Path(), path);
            EXPECT_EQ(store.GetInt("total_sessions_completed"), 12);
        }
        // A passing read error says nothing about the content, so the file must not be set aside
        // as foreign.
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
    }
}

// Locked or full: the changes stay for the next save, which writes them all.
TEST_F(PrefsFile, AFailedSaveKeepsEveryChangeForTheNext) {
    using Cause = prefs::PreferenceError::Cause;
    engine::testing::FaultPlan plan;
    prefs::testing::ScopedFaultySqlite faulty(plan);
    {
        PreferenceStore store(path, kNoWait);
        store.SetInt("a", 1);
        store.Save();
        // Expects the save to throw with the given cause and message. A save that succeeds is
        // reported as a failure of the test.
        const auto failedSave = [&store](Cause cause, const char* message) {
            try {
                store.Save();
                ADD_FAILURE() << "saved";
            } catch (const prefs::PreferenceError& error) {
                EXPECT_EQ(error.Reason(), cause);
                EXPECT_THAT(error.what(), HasSubstr(message));
            }
        };
        {
            // An immediate transaction takes the write lock but still lets others read, so here it
            // is the save that fails, not the loading.
            prefs::testing::ScopedDatabaseLock lock(path, "BEGIN IMMEDIATE");
            store.SetInt("a", 2);
            failedSave(Cause::InUse, "database is locked");
        }
        // The disk-full error must come out as Storage, unlike the lock above. By now two changes
        // are waiting: "a" = 2 from the first failed save and "b" from this one.
        plan.Arm({engine::testing::FileFault::Kind::Fail, ENOSPC, 0, true});
        store.SetString("b", "two");
        failedSave(Cause::Storage, "database or disk is full");
        plan.Disarm();
        EXPECT_TRUE(store.HasUnsavedChanges());

        store.SetFloat("c", 0.5f);
        // Writes all three changes at once, including the two whose saves failed. Until now the
        // file held only "a" = 1.
        store.Save();
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    const PreferenceStore stored(path);
    EXPECT_EQ(stored.GetInt("a"), 2);
    EXPECT_EQ(stored.GetString("b"), "two");
    EXPECT_EQ(stored.GetFloat("c"), 0.5f);
}

TEST_F(PrefsFile, ProcessWideStoreOpensWhateverTheFileHolds) {
    // An earlier test may have left the default store open on its own folder; closing it makes the
    // next use open the file planted here.
    prefs::Preferences::CloseDefault();
    data.WriteFile(PreferenceStore::kFileName, "\x89PNG\r\n\x1a\n not a store at all");
    engine::ScopedLogCapture log;
    // This first use opens the store, so it is here that the foreign file has to be moved aside
    // without an exception.
    EXPECT_NO_THROW(prefs::Preferences::SetInt("music_enabled", 0));
    EXPECT_NO_THROW(prefs::Preferences::Save());
    // Closes the default store while this test's folder still exists, and lets the next line read
    // what reached the file.
    prefs::Preferences::CloseDefault();
    EXPECT_EQ(PreferenceStore(path).GetInt("music_enabled", -1), 0);
    EXPECT_EQ(Bytes(path + ".corrupt"), "\x89PNG\r\n\x1a\n not a store at all");
}

TEST_F(PrefsFile, ProcessWideStoreIsTheFileInTheDataFolderUnlessReplaced) {
    prefs::Preferences::CloseDefault();  // opened again below, in this test's data folder
    prefs::Preferences::SetInt("music_enabled", 1);
    {
        // Takes the place of the default store until the block ends. The default stays open
        // meanwhile, with its unsaved 1.
        prefs::ScopedPreferenceStore scoped;
        prefs::Preferences::SetInt("music_enabled", 0);
        prefs::Preferences::SetString("uid", "in-memory");
        EXPECT_EQ(scoped.Store().GetInt("music_enabled"), 0);
    }
    // The default store is back with its own value: neither the 0 nor the "uid" written inside the
    // block reached it.
    EXPECT_EQ(prefs::Preferences::GetInt("music_enabled"), 1);
    EXPECT_FALSE(prefs::Preferences::HasKey("uid"));
    EXPECT_EQ(prefs::Preferences::Store().Path(), path);
    prefs::Preferences::Save();
    prefs::Preferences::CloseDefault();

    EXPECT_EQ(PreferenceStore(path).GetInt("music_enabled", -1), 1);
}

}  // namespace
