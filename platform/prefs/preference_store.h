#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace prefs {

// A failure of the store's database, with SQLite's message and the file it concerns.
class PreferenceError : public std::runtime_error {
public:
    enum class Cause {
        Storage,   // the storage failed: input and output, a full disk, no access, no memory
        InUse,     // another connection holds the database locked
        NotAStore  // the file is no preference store of ours: not a database, damaged, another schema, a bad row
    };

    PreferenceError(std::string path, std::string_view message, Cause cause = Cause::Storage);
    const std::string& Path() const { return path_; }
    Cause Reason() const { return cause_; }

private:
    std::string path_;
    Cause cause_;
};

// The persistent key/value preference store: text keys holding a 32-bit integer, a 32-bit float or a text.
//
// The whole store is read into memory when it opens; reads never touch the file. Writes and deletes stay
// in memory until Save, which writes them all in one transaction: a crash loses what was not saved, never
// half of a save. Closing the store (its destructor) saves what is left, as an engine does at quit.
// Keys and values reach SQLite as bound parameters only. Main thread only.
class PreferenceStore {
public:
    // The file name of the store in the persistent data folder.
    static constexpr std::string_view kFileName = "preferences.db";
    // The path reported by a store that lives in memory only.
    static constexpr std::string_view kInMemoryPath = ":memory:";

    // How long a call waits for another connection that holds the database locked before it fails.
    static constexpr std::chrono::milliseconds kBusyTimeout{2000};

    // Opens the store kept in the file at `path`, creating the file when missing. The folder must exist. A file
    // that holds anything but this store's table (another SQLite database, or no database) is refused.
    explicit PreferenceStore(const std::string& path, std::chrono::milliseconds busyTimeout = kBusyTimeout);
    // The store at `path`, whatever the file holds, logging an error for whatever it has to do instead:
    // - a file in use by another connection is left alone, and the store lives in memory for this run;
    // - a file that is no store of ours, or that still cannot be opened at a second try, is kept aside under
    //   the first free name of "<path>.corrupt", "<path>.corrupt.1", ... (its journal with it) and a new store
    //   starts at `path` with nothing in it;
    // - when no store can be had at `path` at all, the store lives in memory for this run.
    static PreferenceStore OpenOrRecover(const std::string& path, std::chrono::milliseconds busyTimeout = kBusyTimeout);
    // A store without a file, for tests: the same database code, nothing kept after it closes.
    static PreferenceStore InMemory();

    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    ~PreferenceStore();

    // The stored value of that type, or `defaultValue` when the key is missing or holds another type.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Replaces whatever the key held, of any type.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last save to the file and commits. Raises PreferenceError on failure;
    // the changes are then kept, and a later Save tries them again.
    void Save();
    bool HasUnsavedChanges() const;

    // The database file, or kInMemoryPath.
    const std::string& Path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process-wide store the game code reaches, as it would the engine's static preference calls.
// Unless a store is installed, it is the file PreferenceStore::kFileName in the persistent data folder,
// opened on first use (PreferenceStore::OpenOrRecover: the first use never fails) and saved when the program
// ends.
class Preferences {
public:
    static PreferenceStore& Store();
    // Installs `store` (not owned) in place of the default one and returns the previously installed
    // store; nullptr goes back to the default.
    static PreferenceStore* Install(PreferenceStore* store);
    // Saves and closes the default store, so that the next use opens it again from the persistent
    // data folder of that moment. A save that fails is logged, and what it held is lost with the store.
    static void CloseDefault();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static void Save() { Store().Save(); }
};

}  // namespace prefs
