/*
 * Keeps typed key-value settings in memory and mirrors them to a SQLite file. Opening loads the
 * table into `entries`, which answers the reads; setters change `entries` and note the change in
 * `pending`, and Save writes the noted changes in one transaction. A damaged file is moved aside
 * and a new one created, and if no file can be opened the store still works from memory. One
 * process-wide store sits in a slot that Open and UseInMemory replace, and destroying a store
 * saves it first.
 */
#include "platform/storage/Preferences.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/core/Log.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;
// These numbers are stored in the `kind` column, so changing them would make existing rows
// unreadable or give them another type.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// Why opening failed, and whether moving the file aside can help.
struct OpenFailure {
    std::string reason;
    bool corrupt = false;
};

bool IsCorruptCode(int rc) {
    // SQLite's extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// If the name is already taken, as by a second move within the same second, "-1", "-2" and so on
// are added until a free one is found, so an earlier damaged file is not overwritten.
fs::path AsideName(const fs::path& file) {
    fs::path base = file;
    base += ".corrupt-" + Timestamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(candidate, ec); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

}  // namespace

struct Preferences::Impl {
    fs::path file;
    // Empty unless a damaged file was moved; Open also reads it to learn whether MoveAside
    // succeeded.
    fs::path movedAside;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // The transparent std::less<> lets Find search with a string_view without building a string.
    std::map<std::string, Value, std::less<>> entries;
    // Changes since the last successful save; nullopt marks a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    // Tells the next save to empty the table before applying `pending`, so keys set after
    // DeleteAll survive.
    bool clearAll = false;

    ~Impl() { CloseDb(); }

    // Statements are finalised before the connection is closed, because sqlite3_close refuses
    // while any remain. Null statements are ignored, so this works after a partly finished open
    // and can be repeated.
    void CloseDb() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        upsert = remove = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    std::string LastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // `failure` may be null when the caller needs only the result. The message text is allocated
    // by SQLite and must go back through sqlite3_free.
    bool Exec(const char* sql, OpenFailure* failure) {
        char* msg = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            if (failure) {
                failure->reason = msg ? msg : sqlite3_errstr(rc);
                failure->corrupt = IsCorruptCode(rc);
            }
            sqlite3_free(msg);
            return false;
        }
        return true;
    }

    // Opens the file and loads every entry; on failure leaves db closed.
    std::optional<OpenFailure> TryOpen() {
        OpenFailure failure;
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still leaves a handle, which holds the message and must be
            // closed, so the reason is read before CloseDb.
            failure.reason = LastError();
            failure.corrupt = IsCorruptCode(rc);
            CloseDb();
            return failure;
        }
        // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db, 2000);
        // FULL: a committed save survives power loss as well as a kill.
        if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", &failure) ||
            !Exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                  &failure) ||
            !CheckIntegrity(&failure) || !Load(&failure) || !PrepareStatements(&failure)) {
            // Load may have read some rows before the failure; dropping them keeps a retry or a
            // memory-only run from starting with half the data.
            CloseDb();
            entries.clear();
            return failure;
        }
        return std::nullopt;
    }

    bool CheckIntegrity(OpenFailure* failure) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        std::string verdict;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                auto text = sqlite3_column_text(st, 0);
                verdict = text ? reinterpret_cast<const char*>(text) : "";
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) {
            failure->reason = LastError();
            failure->corrupt = IsCorruptCode(rc);
            return false;
        }
        if (verdict != "ok") {
            failure->reason = "integrity check: " + verdict;
            failure->corrupt = true;
            return false;
        }
        return true;
    }

    bool Load(OpenFailure* failure) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM entries", -1, &st, nullptr);
        // SQLITE_OK from the prepare lets the loop start and a failed prepare skips it, so `rc` is
        // SQLITE_DONE afterwards only if the whole table was read.
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(st);
            if (rc != SQLITE_ROW) break;
            auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // The explicit length keeps keys with embedded zero bytes whole.
            std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            int kind = sqlite3_column_int(st, 1);
            int type = sqlite3_column_type(st, 2);
            if (kind == kInt && type == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(st, 2);
                // An integer outside the range of int, such as 2147483648, is not cut down but
                // falls through to the warning below.
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                    entries[key] = static_cast<int>(v);
                    continue;
                }
            } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
                // SQLite stores NaN as NULL.
                double v = type == SQLITE_NULL ? std::nan("") : sqlite3_column_double(st, 2);
                entries[key] = static_cast<float>(v);
                continue;
            } else if (kind == kString && type == SQLITE_TEXT) {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                entries[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
                continue;
            }
            // Only the copy in memory lacks this entry; the row stays in the file until its key is
            // set or deleted, or a DeleteAll is saved.
            Log::WarningFormat("Preferences: entry \"{0}\" in {1} has an unknown form and is ignored", key,
                               file.string());
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            failure->reason = LastError();
            // A table we cannot read is as unusable as a damaged one.
            failure->corrupt = IsCorruptCode(rc) || (rc & 0xff) == SQLITE_ERROR;
            return false;
        }
        return true;
    }

    // The two statements are prepared once and reused by every save. A failure here leaves
    // `corrupt` false, so Open does not move the file.
    bool PrepareStatements(OpenFailure* failure) {
        const char* upsertSql =
            "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
        if (sqlite3_prepare_v2(db, upsertSql, -1, &upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "DELETE FROM entries WHERE key = ?1", -1, &remove, nullptr) != SQLITE_OK) {
            failure->reason = LastError();
            return false;
        }
        return true;
    }

    // Runs after TryOpen has closed the database. The main file goes first: if that rename fails,
    // the journal files are left where they are and `movedAside` stays empty.
    void MoveAside(const OpenFailure& failure) {
        fs::path target = AsideName(file);
        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) {
            Log::ErrorFormat(
                "Preferences database {0} is unreadable ({1}) and could not be moved to {2} ({3}); "
                "progress of this run is kept in memory only",
                file.string(), failure.reason, target.string(), ec.message());
            return;
        }
        // The journal files belong to the damaged database: keep them with it.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = file;
            side += suffix;
            if (fs::exists(side, ec)) {
                // SQLite finds these files by the database's name plus the suffix, so they have to
                // follow the new name.
                fs::path sideTarget = target;
                sideTarget += suffix;
                fs::rename(side, sideTarget, ec);
            }
        }
        movedAside = target;
        Log::ErrorFormat("Preferences database {0} is unreadable ({1}); moved it to {2} and starting with defaults",
                         file.string(), failure.reason, target.string());
    }

    // Only a file judged damaged is moved; one that is locked or not permitted may be intact and
    // stays in place. After a move, the second TryOpen creates an empty database at the old path.
    // If that fails too, `db` stays null and the store runs from memory.
    void Open() {
        auto failure = TryOpen();
        if (!failure) return;
        std::error_code ec;
        if (!failure->corrupt || !fs::exists(file, ec)) {
            Log::ErrorFormat("Preferences database {0} cannot be opened ({1}); progress of this run is kept in memory only",
                             file.string(), failure->reason);
            return;
        }
        MoveAside(*failure);
        if (movedAside.empty()) return;
        if (auto again = TryOpen()) {
            Log::ErrorFormat("Preferences database {0} cannot be created ({1}); progress of this run is kept in memory only",
                             file.string(), again->reason);
        }
    }

    // Binds and also runs the upsert for one entry. The reset must come first, since SQLite
    // refuses new bindings on a statement that is still running. All three parameters are set on
    // each call, so nothing carries over from the previous entry.
    bool Bind(const std::string& key, const Value& value) {
        sqlite3_reset(upsert);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 2, kInt);
            sqlite3_bind_int(upsert, 3, *i);
        } else if (auto f = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert, 2, kFloat);
            sqlite3_bind_double(upsert, 3, *f);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_int(upsert, 2, kString);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        return sqlite3_step(upsert) == SQLITE_DONE;
    }

    // Deleting a key that has no row also ends in SQLITE_DONE and counts as success.
    bool Erase(const std::string& key) {
        sqlite3_reset(remove);
        sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        return sqlite3_step(remove) == SQLITE_DONE;
    }

    // BEGIN IMMEDIATE takes the write lock at once, so a lock conflict shows before anything is
    // changed. The table is emptied before the pending changes: DeleteAll followed by SetInt("a",
    // 1) leaves just "a". On failure the transaction may still be open, and Save rolls it back.
    bool WritePending() {
        if (!Exec("BEGIN IMMEDIATE", nullptr)) return false;
        bool ok = !clearAll || Exec("DELETE FROM entries", nullptr);
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
            ok = it->second ? Bind(it->first, *it->second) : Erase(it->first);
        }
        // Resetting ends both statements before the COMMIT below or the ROLLBACK in Save.
        if (upsert) sqlite3_reset(upsert);
        if (remove) sqlite3_reset(remove);
        return ok && Exec("COMMIT", nullptr);
    }

    bool Save() {
        if (pending.empty() && !clearAll) return true;
        if (!db) {
            // In memory: nothing to write; a failed open was reported already.
            if (file.empty()) {
                pending.clear();
                clearAll = false;
            }
            // True for a store created without a file, false for one whose file could not be
            // opened; the latter also keeps its pending changes.
            return file.empty();
        }
        if (!WritePending()) {
            // Read before the ROLLBACK, which would replace the connection's last error.
            std::string reason = LastError();
            // Autocommit is off only inside a transaction. After a failed BEGIN, or when SQLite
            // has rolled back by itself, there is nothing to undo.
            if (!sqlite3_get_autocommit(db)) Exec("ROLLBACK", nullptr);
            Log::ErrorFormat("Preferences: saving to {0} failed ({1}); the changes are kept and saved again next time",
                             file.string(), reason);
            return false;
        }
        // Cleared only after the commit. A failed save is repeated in full, which works because
        // upserts and deletes give the same result when run again.
        pending.clear();
        clearAll = false;
        return true;
    }

    // The pointer leads into the map and is valid only until the entry is erased.
    const Value* Find(std::string_view key) const {
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    }

    // Replaces the old value whatever its type, and marks the key as changed even if the value is
    // the same.
    void Put(std::string_view key, Value value) {
        std::string k(key);
        entries[k] = value;
        pending[k] = std::move(value);
    }
};

Preferences::Preferences() : impl_(std::make_unique<Impl>()) {}

Preferences::Preferences(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->file = file;
    impl_->Open();
}

Preferences::~Preferences() {
    // Writes what is still pending; replacing or closing the shared store relies on this.
    if (impl_) impl_->Save();
}

bool Preferences::HasKey(std::string_view key) const { return impl_->Find(key) != nullptr; }

// The stored type must match exactly: after SetFloat, GetInt on the same key returns the default
// although HasKey is true. GetFloat and GetString work the same way.
int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto v = impl_->Find(key);
    auto i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    auto v = impl_->Find(key);
    auto f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto v = impl_->Find(key);
    auto s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { impl_->Put(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { impl_->Put(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { impl_->Put(key, std::string(value)); }

void Preferences::DeleteKey(std::string_view key) {
    auto it = impl_->entries.find(key);
    if (it != impl_->entries.end()) impl_->entries.erase(it);
    // Noted even when `entries` lacks the key, because the file may hold a row that Load skipped.
    impl_->pending[std::string(key)] = std::nullopt;
}

void Preferences::DeleteAll() {
    impl_->entries.clear();
    // Earlier changes no longer matter once the table is emptied; keeping them would bring the
    // deleted keys back on the next save.
    impl_->pending.clear();
    impl_->clearAll = true;
}

bool Preferences::Save() { return impl_->Save(); }
bool Preferences::HasUnsavedChanges() const { return !impl_->pending.empty() || impl_->clearAll; }
bool Preferences::IsPersistent() const { return impl_->db != nullptr; }
const std::filesystem::path& Preferences::FilePath() const { return impl_->file; }
const std::filesystem::path& Preferences::MovedAsidePath() const { return impl_->movedAside; }

namespace {
std::unique_ptr<Preferences>* g_shared = nullptr;

// The slot itself is never destroyed, so code running during exit still finds
// a store; the store is saved and closed at exit instead.
std::unique_ptr<Preferences>& SharedSlot() {
    // The exit handler is registered together with the slot, so it is registered only once.
    if (!g_shared) {
        g_shared = new std::unique_ptr<Preferences>();
        std::atexit([] { Preferences::CloseShared(); });
    }
    return *g_shared;
}
}  // namespace

// Before Open this creates a memory-only store. A later Open replaces it, and its values are not
// carried over.
Preferences& Preferences::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<Preferences>();
    return *slot;
}

Preferences& Preferences::Open(const std::filesystem::path& dataDir) {
    auto& slot = SharedSlot();
    // The old store is saved and closed before the new one opens; otherwise reopening the same
    // file could load it without the last changes. References to the old store end here.
    slot.reset();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // Not fatal: if the database cannot be opened in that folder, the new store runs from memory.
    if (ec) Log::ErrorFormat("Preferences: cannot create the data folder {0} ({1})", dataDir.string(), ec.message());
    slot = std::make_unique<Preferences>(dataDir / kFileName);
    return *slot;
}

// The reset saves the previous store to its own file; the new one starts empty.
Preferences& Preferences::UseInMemory() {
    auto& slot = SharedSlot();
    slot.reset();
    slot = std::make_unique<Preferences>();
    return *slot;
}

// Can be called repeatedly, as the exit handler may do after an explicit close. A later Shared()
// creates a new memory-only store.
void Preferences::CloseShared() { SharedSlot().reset(); }

}  // namespace platform
