#pragma once

#include <sqlite3.h>

#include <string>

#include <gtest/gtest.h>

namespace prefs::testing {

// Another connection holding a preference store's file locked for the lifetime of a scope, as a second process
// would: "BEGIN IMMEDIATE" takes the write lock (others still read), "BEGIN EXCLUSIVE" shuts every other
// connection out. A store that opens or saves meanwhile fails at once when it does not wait.
class ScopedDatabaseLock {
public:
    ScopedDatabaseLock(const std::string& path, const char* begin) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, begin, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        // A write, so that the lock asked for is really taken.
        EXPECT_EQ(sqlite3_exec(db_, "DELETE FROM preferences WHERE key = ''", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~ScopedDatabaseLock() { Release(); }
    ScopedDatabaseLock(const ScopedDatabaseLock&) = delete;
    ScopedDatabaseLock& operator=(const ScopedDatabaseLock&) = delete;

    void Release() {
        if (db_ == nullptr)
            return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace prefs::testing
