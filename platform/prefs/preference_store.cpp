/*
 * Keeps typed preferences in an SQLite table and works on a copy of them in memory. Opening a
 * store checks the database's schema and loads its rows into a map; getters read that map, setters
 * change it and note the key, and Save writes the noted keys in one transaction. Destroying a
 * store saves what is still unsaved. OpenOrRecover adds a retry, moves an unusable file aside and
 * falls back to a store in memory. Preferences hands out the installed store, or else a default
 * one made on first use.
 */
#include "platform/prefs/preference_store.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/files.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"

namespace prefs {

namespace {

using Value = std::variant<std::int32_t, float, std::string>;

// The type column names the value's type; the CHECK keeps the stored value's own type in line with it.
// SQLite keeps a NaN as NULL, so a float may be NULL.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL,"
    " value,"
    " CHECK ((type = 'int' AND typeof(value) = 'integer')"
    "     OR (type = 'float' AND typeof(value) IN ('real', 'null'))"
    "     OR (type = 'string' AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

constexpr const char* kSelectAll = "SELECT key, type, value FROM preferences";
constexpr const char* kSelectSchema = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM preferences";

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Text is fetched before its size, because fetching may convert the value and the size must be
// that of the converted text. The explicit size keeps any NUL inside the text, and an SQL NULL
// becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

// Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY. The cause steers OpenOrRecover: InUse leaves the file alone, NotAStore
// skips the retry, Storage earns a second try.
PreferenceError::Cause CauseOf(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return PreferenceError::Cause::InUse;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return PreferenceError::Cause::NotAStore;
        default:
            return PreferenceError::Cause::Storage;
    }
}

using SchemaRow = std::tuple<std::string, std::string, std::string, std::string>;

// The objects of a database as sqlite_master lists them; false when the list cannot be read.
bool ReadSchema(sqlite3* db, std::vector<SchemaRow>& rows) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, kSelectSchema, -1, &raw, nullptr) != SQLITE_OK)
        return false;
    Statement select(raw);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        rows.emplace_back(ColumnText(select.get(), 0), ColumnText(select.get(), 1), ColumnText(select.get(), 2),
                          ColumnText(select.get(), 3));
    }
    return rc == SQLITE_DONE;
}

// What a store of ours holds besides its rows: the table exactly as this code makes it, and nothing else.
const std::vector<SchemaRow>& OwnSchema() {
    // Built once, by running kSchema in a scratch database and reading back what SQLite recorded,
    // so both sides of the comparison in CheckOwnSchema have the same form. The recorded SQL text
    // is part of it: an edit to kSchema, even to the spacing between its columns, makes existing
    // stores fail that comparison.
    static const std::vector<SchemaRow> schema = [] {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Database db(raw);
        std::vector<SchemaRow> rows;
        sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
        ReadSchema(db.get(), rows);
        return rows;
    }();
    return schema;
}

}  // namespace

PreferenceError::PreferenceError(std::string path, std::string_view message, Cause cause)
    : std::runtime_error(fmt::format("Preference store \"{}\": {}", path, message)),
      path_(std::move(path)),
      cause_(cause) {}

struct PreferenceStore::Impl {
    std::string path;
    std::chrono::milliseconds busyTimeout = kBusyTimeout;
    // Declared before the statements: members are destroyed in reverse order, so the statements
    // are finalized before the connection is closed.
    Database db;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    std::map<std::string, Value, std::less<>> values;
    // Keys written or deleted since the last save; after DeleteAll, `cleared` empties the table first.
    std::set<std::string, std::less<>> changed;
    bool cleared = false;

    // Reads the connection's latest error, so it has to be called before another SQLite call on
    // `db` replaces that error.
    [[noreturn]] void Fail(std::string_view doing) const {
        throw PreferenceError(path, fmt::format("{}: {}", doing, sqlite3_errmsg(db.get())),
                              CauseOf(sqlite3_extended_errcode(db.get())));
    }

    void Exec(const char* sql, std::string_view doing) {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(doing);
    }

    Statement Prepare(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        Statement statement(raw);
        if (rc != SQLITE_OK)
            Fail("cannot prepare a statement");
        return statement;
    }

    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must outlive the
    // step. Save meets this with keys in `changed`, type literals and strings in `values`, none of
    // which change before Run clears the bindings.
    void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
        // A null pointer would bind NULL, not an empty text.
        const char* data = text.data() != nullptr ? text.data() : "";
        if (sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
            Fail("cannot bind a parameter");
        }
    }

    void BindValue(sqlite3_stmt* statement, int index, const Value& value) {
        int rc = SQLITE_OK;
        if (const auto* integer = std::get_if<std::int32_t>(&value)) {
            rc = sqlite3_bind_int(statement, index, *integer);
        } else if (const auto* real = std::get_if<float>(&value)) {
            rc = std::isnan(*real) ? sqlite3_bind_null(statement, index)
                                   : sqlite3_bind_double(statement, index, static_cast<double>(*real));
        } else {
            BindText(statement, index, std::get<std::string>(value));
        }
        if (rc != SQLITE_OK)
            Fail("cannot bind a parameter");
    }

    // Runs a statement that returns no rows, then makes it ready for the next use.
    void Run(sqlite3_stmt* statement, std::string_view doing) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) {
            // Message and cause are taken before the reset, since later calls on the connection
            // may overwrite them. The reset and the cleared bindings leave the statement usable
            // for a later save even after a failure.
            const std::string message = sqlite3_errmsg(db.get());
            const auto cause = CauseOf(sqlite3_extended_errcode(db.get()));
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            throw PreferenceError(path, fmt::format("{}: {}", doing, message), cause);
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    void Open() {
        if (path.find('\0') != std::string::npos)
            throw PreferenceError(path, "the path holds a NUL character");
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite usually hands back a connection even when opening fails; owning it first gets it
        // closed on the throw.
        db.reset(raw);
        if (rc != SQLITE_OK) {
            throw PreferenceError(
                path, fmt::format("cannot open: {}", raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)),
                CauseOf(raw != nullptr ? sqlite3_extended_errcode(raw) : rc));
        }
        // Another process holding the file briefly (a backup, a second instance) should not fail a save.
        sqlite3_busy_timeout(db.get(), static_cast<int>(busyTimeout.count()));
        // The schema check comes before Prepare, since the statements need the table it may
        // create. It is also the first read of the file: SQLite opens lazily, so a file that is no
        // database shows up here, as SQLITE_NOTADB, and not at sqlite3_open_v2.
        CheckOwnSchema();
        upsert = Prepare(kUpsert);
        remove = Prepare(kDelete);
        removeAll = Prepare(kDeleteAll);
        Load();
    }

    // An empty database becomes a store; one that holds anything else than a store is not written to.
    void CheckOwnSchema() {
        std::vector<SchemaRow> rows;
        if (!ReadSchema(db.get(), rows))
            Fail("cannot read the database's tables");
        if (rows.empty()) {
            Exec(kSchema, "cannot create the table");
            return;
        }
        if (rows != OwnSchema()) {
            throw PreferenceError(path, "the file is an SQLite database, but not a preference store of this game",
                                  PreferenceError::Cause::NotAStore);
        }
    }

    // A row is accepted only if its type name, SQLite's storage class and the value's range agree;
    // one row that does not fit rejects the whole store as NotAStore. `key` is moved only on the
    // paths that continue, so it is still whole for the message at the end of the loop.
    void Load() {
        Statement select = Prepare(kSelectAll);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            std::string key = ColumnText(select.get(), 0);
            const std::string type = ColumnText(select.get(), 1);
            const int storage = sqlite3_column_type(select.get(), 2);
            if (type == "int" && storage == SQLITE_INTEGER) {
                const sqlite3_int64 integer = sqlite3_column_int64(select.get(), 2);
                // An SQLite integer has up to 64 bits: 2147483648 passes the table's CHECK but not
                // this test, and falls through to the throw.
                if (integer >= std::numeric_limits<std::int32_t>::min() &&
                    integer <= std::numeric_limits<std::int32_t>::max()) {
                    values.emplace(std::move(key), static_cast<std::int32_t>(integer));
                    continue;
                }
            } else if (type == "float" && storage == SQLITE_NULL) {
                values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
                continue;
            } else if (type == "float" && storage == SQLITE_FLOAT) {
                const double real = sqlite3_column_double(select.get(), 2);
                // Infinities pass, as a float can hold them; a finite double beyond FLT_MAX, such
                // as 1e39, has no float value and is refused.
                if (!std::isfinite(real) || std::fabs(real) <= static_cast<double>(FLT_MAX)) {
                    values.emplace(std::move(key), static_cast<float>(real));
                    continue;
                }
            } else if (type == "string" && storage == SQLITE_TEXT) {
                values.emplace(std::move(key), ColumnText(select.get(), 2));
                continue;
            }
            throw PreferenceError(path, fmt::format("the value stored under \"{}\" is not a valid {} value", key, type),
                                  PreferenceError::Cause::NotAStore);
        }
        if (rc != SQLITE_DONE)
            Fail("cannot read the preferences");
    }

    void MarkChanged(std::string_view key) {
        if (changed.find(key) == changed.end())
            changed.emplace(key);
    }

    // A new value may have another type than the old one. The key is noted even when the value is
    // unchanged, so setting the same value again still leads to a write.
    void Put(std::string_view key, Value value) {
        auto it = values.find(key);
        if (it == values.end()) {
            values.emplace(std::string(key), std::move(value));
        } else {
            it->second = std::move(value);
        }
        MarkChanged(key);
    }

    // Gives nullptr both for a missing key and for a value of another type, so a key set with
    // SetInt makes GetFloat return its default. No conversion takes place.
    template <class T>
    const T* Find(std::string_view key) const {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

PreferenceStore::PreferenceStore(const std::string& path, std::chrono::milliseconds busyTimeout)
    : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->busyTimeout = busyTimeout;
    // If Open throws, the destructor of this class does not run, but impl_ is destroyed and closes
    // the database, so OpenOrRecover can move the file afterwards.
    impl_->Open();
}

namespace {

// SQLite's files beside the database, which belong with it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// Moves the file at `path` (and its journal) to the first free name of "<path>.corrupt", ".corrupt.1", ...:
// the name it took, or empty when it could not be moved.
std::string KeepAside(const std::string& path) {
    for (int number = 0;; ++number) {
        const std::string copy = number == 0 ? path + ".corrupt" : fmt::format("{}.corrupt.{}", path, number);
        bool companionTaken = false;
        // SQLite could take a stale companion beside the new name for the moved database's own
        // journal, so such a number is skipped.
        for (const char* companion : kCompanions)
            companionTaken = companionTaken || engine::Files::IsFile(copy + companion);
        if (companionTaken)
            continue;
        const std::error_code error = engine::Files::MoveNew(path, copy);
        if (error == std::errc::file_exists)
            continue;
        if (error) {
            engine::Log::ErrorFormat("Preference store \"{}\" cannot be kept aside: {}", engine::Printable(path),
                                     error.message());
            return {};
        }
        // The companions follow the database: a journal or log may hold data the copy needs, and
        // one left behind would lie beside the new store made at `path`. A companion that does not
        // exist is no error.
        for (const char* companion : kCompanions) {
            const std::error_code moved = engine::Files::MoveNew(path + companion, copy + companion);
            if (moved && moved != std::errc::no_such_file_or_directory) {
                engine::Log::ErrorFormat("Preference store \"{}\": its \"{}\" cannot be kept aside: {}",
                                         engine::Printable(path), companion, moved.message());
                return {};
            }
        }
        return copy;
    }
}

// Whether something is at `path` that may hold preferences: anything but a missing or empty file.
bool HoldsSomething(const std::string& path) {
    // symlink_status does not follow links, so a link counts as something even if its target is
    // gone, and so does a directory. When file_size fails it returns the largest value, not 0, so
    // a file whose size cannot be read is also treated as holding data.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::exists(status))
        return false;
    return !std::filesystem::is_regular_file(status) || std::filesystem::file_size(path, error) != 0 || error;
}

PreferenceStore InMemoryForThisRun(const PreferenceError& error) {
    engine::Log::ErrorFormat("{}: the preferences are kept in memory for this run only", error.what());
    return PreferenceStore::InMemory();
}

}  // namespace

PreferenceStore PreferenceStore::OpenOrRecover(const std::string& path, std::chrono::milliseconds busyTimeout) {
    std::optional<PreferenceError> failure;
    // Each pass either returns or fills `failure`, so `failure` is set once the loop is left. An
    // InUse failure returns at once with a store in memory, and the file stays where it is.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            return PreferenceStore(path, busyTimeout);
        } catch (const PreferenceError& error) {
            if (error.Reason() == PreferenceError::Cause::InUse)
                return InMemoryForThisRun(error);
            failure.emplace(error);
            // A second try only for a failure of the storage: one failed read must not cost the player every
            // preference.
            if (error.Reason() != PreferenceError::Cause::Storage)
                break;
        }
    }
    if (HoldsSomething(path)) {
        const std::string copy = KeepAside(path);
        if (copy.empty())
            return InMemoryForThisRun(*failure);
        engine::Log::ErrorFormat("{}: it is kept as \"{}\" and a new store starts with the defaults", failure->what(),
                                 engine::Printable(copy));
    }
    try {
        return PreferenceStore(path, busyTimeout);
    } catch (const PreferenceError& error) {
        return InMemoryForThisRun(error);
    }
}

PreferenceStore PreferenceStore::InMemory() {
    return PreferenceStore(std::string(kInMemoryPath));
}

// The source is left with a null impl_. The destructor and assignment allow for that; the other
// methods dereference impl_ and must not be called on it.
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;

PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
    if (this != &other) {
        PreferenceStore closing(std::move(*this));  // saved as it goes out of scope
        impl_ = std::move(other.impl_);
    }
    return *this;
}

PreferenceStore::~PreferenceStore() {
    // The null test must come first, as HasUnsavedChanges dereferences impl_. A failed save is
    // caught and logged because an exception leaving a destructor would end the program.
    if (impl_ == nullptr || !HasUnsavedChanges())
        return;
    try {
        Save();
    } catch (const std::exception& error) {
        engine::Log::ErrorFormat("Preferences not saved when closing: {}", error.what());
    }
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = impl_->Find<std::int32_t>(key);
    return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = impl_->Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = impl_->Find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    impl_->Put(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    impl_->Put(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    impl_->Put(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = impl_->values.find(key);
    // A key that is not there is not noted, so deleting it causes no write.
    if (it == impl_->values.end())
        return;
    impl_->values.erase(it);
    impl_->MarkChanged(key);
}

// Notes made before the wipe are dropped, because emptying the table covers them; keys set
// afterwards are noted anew and written after it. Setting `cleared` makes the next Save run even
// if the store was already empty.
void PreferenceStore::DeleteAll() {
    impl_->values.clear();
    impl_->changed.clear();
    impl_->cleared = true;
}

void PreferenceStore::Save() {
    Impl& impl = *impl_;
    if (!impl.cleared && impl.changed.empty())
        return;
    // IMMEDIATE takes the write lock at the start, so a competing writer is met here, after
    // waiting up to the busy timeout, and not halfway through the rows. It stands outside the try
    // because a failed BEGIN leaves nothing to roll back.
    impl.Exec("BEGIN IMMEDIATE", "cannot start the save");
    try {
        // The wipe has to precede the rows. After DeleteAll and SetInt("a", 1), `cleared` is true
        // and `changed` is {a}: the table is emptied, then a is inserted. In the other order a
        // would be lost.
        if (impl.cleared)
            impl.Run(impl.removeAll.get(), "cannot delete the preferences");
        for (const std::string& key : impl.changed) {
            const auto it = impl.values.find(key);
            // A noted key without a value was deleted since the last save. Deleting a row that is
            // not in the table is no error, as for a key set and deleted between two saves.
            if (it == impl.values.end()) {
                impl.BindText(impl.remove.get(), 1, key);
                impl.Run(impl.remove.get(), fmt::format("cannot delete \"{}\"", key));
                continue;
            }
            const char* type = std::holds_alternative<std::int32_t>(it->second) ? "int"
                               : std::holds_alternative<float>(it->second)      ? "float"
                                                                                : "string";
            impl.BindText(impl.upsert.get(), 1, key);
            impl.BindText(impl.upsert.get(), 2, type);
            impl.BindValue(impl.upsert.get(), 3, it->second);
            impl.Run(impl.upsert.get(), fmt::format("cannot write \"{}\"", key));
        }
        impl.Exec("COMMIT", "cannot commit the save");
    } catch (...) {
        // A failed COMMIT may leave the transaction open; nothing of it must reach the file.
        if (sqlite3_get_autocommit(impl.db.get()) == 0)
            sqlite3_exec(impl.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Reached only after a successful COMMIT. A failed save keeps both records, so a later Save
    // tries the same changes again.
    impl.cleared = false;
    impl.changed.clear();
}

bool PreferenceStore::HasUnsavedChanges() const {
    return impl_->cleared || !impl_->changed.empty();
}

const std::string& PreferenceStore::Path() const {
    return impl_->path;
}

namespace {

// Not owned: whoever installs a store has to keep it alive until another, or null, is installed.
// Null brings the default store back into use.
PreferenceStore* g_installed = nullptr;

std::unique_ptr<PreferenceStore>& DefaultStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

PreferenceStore& Preferences::Store() {
    if (g_installed != nullptr)
        return *g_installed;
    auto& store = DefaultStore();
    if (store == nullptr) {
        std::string path;
        try {
            path = engine::Paths::Join(engine::Paths::PersistentDataFolder(), PreferenceStore::kFileName);
        } catch (const std::exception& error) {
            engine::Log::ErrorFormat("Preference store: {}: the preferences are kept in memory for this run only",
                                     error.what());
            // The store in memory becomes the default, so later calls return it and do not look
            // for the folder again.
            store = std::make_unique<PreferenceStore>(PreferenceStore::InMemory());
            return *store;
        }
        store = std::make_unique<PreferenceStore>(PreferenceStore::OpenOrRecover(path));
    }
    return *store;
}

PreferenceStore* Preferences::Install(PreferenceStore* store) {
    return std::exchange(g_installed, store);
}

// References that Store() gave to the default store dangle after this. A later Store() call
// creates the default anew, and an installed store is not affected.
void Preferences::CloseDefault() {
    // The store's destructor saves what is left, and logs a save that fails: closing never fails.
    DefaultStore().reset();
}

}  // namespace prefs
