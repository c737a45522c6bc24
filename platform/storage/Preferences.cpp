#include "platform/storage/Preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "platform/core/Format.h"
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

// Reads the rows of the entries table with `sql`. Each row is decoded by the
// form it has on disk, so a value written by another version is not lost;
// rows of no known form go into `foreign` (they stay in the file). Returns
// the last SQLite result: SQLITE_DONE when every row was read.
int ReadRows(sqlite3* db, const char* sql, std::map<std::string, Value, std::less<>>& out,
             std::set<std::string, std::less<>>* foreign, const fs::path& file, int* count) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        if (out.count(key)) continue;
        int kind = sqlite3_column_int(st, 1);
        int type = sqlite3_column_type(st, 2);
        std::optional<Value> value;
        if (type == SQLITE_INTEGER && kind != kFloat) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                value = static_cast<int>(v);
        } else if (type == SQLITE_FLOAT || (type == SQLITE_INTEGER && kind == kFloat) ||
                   (type == SQLITE_NULL && kind == kFloat)) {
            // SQLite stores NaN as NULL.
            double v = type == SQLITE_NULL ? std::nan("") : sqlite3_column_double(st, 2);
            if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max()) value = static_cast<float>(v);
        } else if (type == SQLITE_TEXT) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        }
        if (value) {
            out[key] = std::move(*value);
            if (count) ++*count;
        } else {
            if (foreign) foreign->insert(key);
            Log::WarningFormat("Preferences: entry \"{0}\" in {1} has an unknown form; it is kept as it is and reads "
                               "as the default",
                               key, file.string());
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// "ok", or what the check found.
std::string IntegrityVerdict(sqlite3* db, int* rcOut) {
    sqlite3_stmt* st = nullptr;
    // integrity_check, not quick_check: only it sees an index that no longer
    // matches its table.
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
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
    *rcOut = rc;
    return verdict;
}

// The names of the tables in the database, or nullopt when it cannot be read.
std::optional<std::vector<std::string>> TableNames(sqlite3* db, int* rcOut) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    std::vector<std::string> names;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        names.emplace_back(text ? text : "");
    }
    sqlite3_finalize(st);
    *rcOut = rc;
    if (rc != SQLITE_DONE) return std::nullopt;
    return names;
}

std::string UriOf(const fs::path& file, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(hex[c >> 4]);
            uri.push_back(hex[c & 15]);
        }
    }
    return uri + "?" + query;
}

// Opens a database for reading only; null when it cannot be.
sqlite3* OpenReadOnly(const fs::path& file, bool immutable) {
    sqlite3* db = nullptr;
    std::string uri = UriOf(file, immutable ? "mode=ro&immutable=1" : "mode=ro");
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Every row that still reads from a damaged database, scanned from both ends
// so that rows behind a damaged page are found too.
int Salvage(const fs::path& file, std::map<std::string, Value, std::less<>>& out) {
    int count = 0;
    for (bool immutable : {false, true}) {
        sqlite3* db = OpenReadOnly(file, immutable);
        if (!db) continue;
        ReadRows(db, "SELECT key, kind, value FROM entries ORDER BY rowid", out, nullptr, file, &count);
        ReadRows(db, "SELECT key, kind, value FROM entries ORDER BY rowid DESC", out, nullptr, file, &count);
        sqlite3_close(db);
        if (count > 0) break;
    }
    return count;
}

// The values of the last-good copy, when it is whole.
std::optional<std::map<std::string, Value, std::less<>>> ReadLastGood(const fs::path& copy) {
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec)) return std::nullopt;
    sqlite3* db = OpenReadOnly(copy, false);
    if (!db) return std::nullopt;
    std::map<std::string, Value, std::less<>> rows;
    int rc = SQLITE_OK;
    bool ok = IntegrityVerdict(db, &rc) == "ok" && rc == SQLITE_OK &&
              ReadRows(db, "SELECT key, kind, value FROM entries", rows, nullptr, copy, nullptr) == SQLITE_DONE;
    sqlite3_close(db);
    if (!ok) return std::nullopt;
    return rows;
}

}  // namespace

struct Preferences::Impl {
    using Entries = std::map<std::string, Value, std::less<>>;
    fs::path file;
    fs::path movedAside;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    Entries entries;
    // Keys whose stored form this version cannot read: left as they are.
    std::set<std::string, std::less<>> foreign;
    // Changes since the last successful save; nullopt marks a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    bool clearAll = false;
    bool readOnly = false;
    Recovery recovery;
    int failedSaves = 0;  // in a row

    struct Snapshot {
        Entries entries;
        std::set<std::string, std::less<>> foreign;
        std::map<std::string, std::optional<Value>, std::less<>> pending;
        bool clearAll = false;
    };
    int batchDepth = 0;
    bool saveAsked = false;
    Snapshot snapshot;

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
    fs::path LastGoodPath() const {
        fs::path p = file;
        p += kLastGoodSuffix;
        return p;
    }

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
            failure.reason = LastError();
            failure.corrupt = IsCorruptCode(rc);
            CloseDb();
            return failure;
        }
        // Short: a lock held by another process must not stall a frame. A
        // save that meets it fails, keeps its changes and is retried.
        sqlite3_busy_timeout(db, 20);
        // FULL: a committed save survives power loss as well as a kill.
        if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", &failure) || !CheckTables(&failure) ||
            !Exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                  &failure) ||
            !CheckIntegrity(&failure) || !Load(&failure) || !PrepareStatements(&failure)) {
            CloseDb();
            entries.clear();
            foreign.clear();
            return failure;
        }
        return std::nullopt;
    }

    // A database holding tables but not ours is someone else's file, or
    // ours renamed by hand: not to be written into.
    bool CheckTables(OpenFailure* failure) {
        int rc = SQLITE_OK;
        auto names = TableNames(db, &rc);
        if (!names) {
            failure->reason = LastError();
            failure->corrupt = IsCorruptCode(rc);
            return false;
        }
        if (names->empty() || std::find(names->begin(), names->end(), "entries") != names->end()) return true;
        std::string list;
        for (const auto& n : *names) list += (list.empty() ? "" : ", ") + n;
        failure->reason = "it holds no table of saved values (found: " + list + ")";
        failure->corrupt = true;
        return false;
    }

    bool CheckIntegrity(OpenFailure* failure) {
        int rc = SQLITE_OK;
        std::string verdict = IntegrityVerdict(db, &rc);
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
        int rc = ReadRows(db, "SELECT key, kind, value FROM entries", entries, &foreign, file, nullptr);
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

    // The copy restored when the file is found damaged at a later start.
    // Written beside and renamed, so a kill leaves the old copy whole.
    void KeepLastGood() {
        fs::path target = LastGoodPath(), tmp = target;
        tmp += ".tmp";
        std::error_code ec;
        fs::remove(tmp, ec);
        sqlite3* copy = nullptr;
        bool ok = sqlite3_open_v2(tmp.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_backup* b = sqlite3_backup_init(copy, "main", db, "main");
            ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
            ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
            // A single file: the copy must read without journal files.
            ok = ok && sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        sqlite3_close(copy);
        if (ok) fs::rename(tmp, target, ec);
        if (!ok || ec) {
            fs::remove(tmp, ec);
            Log::WarningFormat("Preferences: could not keep a last-good copy of {0} at {1}", file.string(),
                               target.string());
        }
    }

    // Moves the damaged file and its journal files aside; empty on failure.
    fs::path MoveAside(std::error_code& ec) {
        fs::path target = AsideName(file);
        fs::rename(file, target, ec);
        if (ec) return {};
        // The journal files belong to the damaged database: keep them with it.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = file;
            side += suffix;
            std::error_code sideEc;
            if (fs::exists(side, sideEc)) {
                fs::path sideTarget = target;
                sideTarget += suffix;
                fs::rename(side, sideTarget, sideEc);
            }
        }
        return target;
    }

    // Rebuilds the entries from the last-good copy overlaid with every row of
    // the damaged file that still reads (those are newer).
    void Rebuild(const fs::path& damaged) {
        Entries salvaged;
        if (!damaged.empty()) recovery.salvagedValues = Salvage(damaged, salvaged);
        if (auto good = ReadLastGood(LastGoodPath())) {
            for (auto& [k, v] : *good) {
                if (salvaged.emplace(k, v).second) ++recovery.lastGoodValues;
            }
        }
        for (auto& [k, v] : salvaged) {
            entries[k] = v;
            pending[k] = v;
        }
    }

    std::string RecoveredText() const {
        if (recovery.salvagedValues == 0 && recovery.lastGoodValues == 0) return "no saved values could be recovered";
        return Format("recovered {0} saved values from it and {1} more from the last-good copy",
                      recovery.salvagedValues, recovery.lastGoodValues);
    }

    // A read-only data folder or file: the save is still shown, not kept.
    bool OpenForReading() {
        for (bool immutable : {false, true}) {
            db = OpenReadOnly(file, immutable);
            if (!db) continue;
            OpenFailure failure;
            if (CheckIntegrity(&failure) && Load(&failure)) {
                readOnly = true;
                return true;
            }
            CloseDb();
            entries.clear();
            foreign.clear();
        }
        return false;
    }

    void Open() {
        std::error_code ec;
        if (fs::is_directory(file, ec)) {
            recovery.damaged = true;
            recovery.reason = "a folder is where the save file belongs";
            Rebuild({});
            pending.clear();
            Log::ErrorFormat("Preferences: {0} is a folder, not a save file; {1}; progress of this run is kept in "
                             "memory only",
                             file.string(), RecoveredText());
            return;
        }
        std::optional<OpenFailure> failure;
        // SQLite takes an empty file for a new database; for us it is a save
        // that lost its contents.
        if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec)
            failure = OpenFailure{"the file is empty", true};
        else
            failure = TryOpen();
        if (!failure) {
            KeepLastGood();
            return;
        }
        if (!failure->corrupt || !fs::exists(file, ec)) {
            if (fs::exists(file, ec) && OpenForReading()) {
                Log::ErrorFormat("Preferences database {0} cannot be written ({1}); the saved progress is read, but "
                                 "progress of this run will not be kept",
                                 file.string(), failure->reason);
                return;
            }
            Log::ErrorFormat("Preferences database {0} cannot be opened ({1}); progress of this run is kept in memory only",
                             file.string(), failure->reason);
            return;
        }
        recovery.damaged = true;
        recovery.reason = failure->reason;
        fs::path target = MoveAside(ec);
        if (target.empty()) {
            Rebuild(file);
            pending.clear();
            Log::ErrorFormat(
                "Preferences database {0} is unreadable ({1}) and could not be moved to {2} ({3}); {4}; "
                "progress of this run is kept in memory only",
                file.string(), failure->reason, AsideName(file).string(), ec.message(), RecoveredText());
            return;
        }
        movedAside = recovery.movedTo = target;
        auto again = TryOpen();
        Rebuild(target);
        if (again) {
            Log::ErrorFormat("Preferences database {0} is unreadable ({1}); moved it to {2}; {3}; a new one cannot be "
                             "created ({4}), so progress of this run is kept in memory only",
                             file.string(), failure->reason, target.string(), RecoveredText(), again->reason);
            return;
        }
        Save();
        Log::ErrorFormat("Preferences database {0} is unreadable ({1}); moved it to {2} and {3}", file.string(),
                         failure->reason, target.string(), RecoveredText());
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
        if (batchDepth > 0) {
            saveAsked = true;
            return true;
        }
        if (pending.empty() && !clearAll) return true;
        if (!db || readOnly) {
            // In memory: nothing to write; a failed open was reported already.
            if (file.empty()) {
                pending.clear();
                clearAll = false;
            }
            return file.empty();
        }
        if (!WritePending()) {
            std::string reason = LastError();
            if (!sqlite3_get_autocommit(db)) Exec("ROLLBACK", nullptr);
            // Once per run of failures: a full disk must not fill the log too.
            if (failedSaves++ == 0)
                Log::ErrorFormat("Preferences: saving to {0} failed ({1}); the changes are kept and saved again next time",
                                 file.string(), reason);
            return false;
        }
        if (failedSaves > 0)
            Log::InfoFormat("Preferences: saved to {0} again after {1} failed attempts", file.string(), failedSaves);
        failedSaves = 0;
        pending.clear();
        clearAll = false;
        return true;
    }

    void BeginBatch() {
        if (batchDepth++ > 0) return;
        snapshot = Snapshot{entries, foreign, pending, clearAll};
        saveAsked = false;
    }

    void EndBatch(bool commit) {
        if (batchDepth == 0) return;
        if (--batchDepth > 0) {
            // An inner batch that gives up spoils the whole batch.
            if (!commit) rollbackAtEnd = true;
            return;
        }
        if (!commit || rollbackAtEnd) {
            entries = std::move(snapshot.entries);
            foreign = std::move(snapshot.foreign);
            pending = std::move(snapshot.pending);
            clearAll = snapshot.clearAll;
        } else if (saveAsked) {
            Save();
        }
        rollbackAtEnd = false;
        saveAsked = false;
        snapshot = {};
    }
    bool rollbackAtEnd = false;

    // The pointer leads into the map and is valid only until the entry is erased.
    const Value* Find(std::string_view key) const {
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    }

    void Put(std::string_view key, Value value) {
        std::string k(key);
        if (auto f = foreign.find(k); f != foreign.end()) foreign.erase(f);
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

bool Preferences::HasKey(std::string_view key) const {
    return impl_->Find(key) != nullptr || impl_->foreign.count(key) > 0;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto v = impl_->Find(key);
    if (!v) return defaultValue;
    if (auto i = std::get_if<int>(v)) return *i;
    // Written as another kind (another version, a hand edit): read the number
    // when it is one exactly, so a best score kept as text is not lost.
    if (auto text = std::get_if<std::string>(v)) {
        int n = 0;
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
        if (ec == std::errc() && end == text->data() + text->size() && !text->empty()) return n;
    } else if (auto f = std::get_if<float>(v)) {
        if (std::isfinite(*f) && *f == std::trunc(*f) && *f >= -2147483648.0f && *f < 2147483648.0f)
            return static_cast<int>(*f);
    }
    return defaultValue;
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
    if (auto f = impl_->foreign.find(key); f != impl_->foreign.end()) impl_->foreign.erase(f);
    impl_->pending[std::string(key)] = std::nullopt;
}

void Preferences::DeleteAll() {
    impl_->entries.clear();
    impl_->foreign.clear();
    impl_->pending.clear();
    impl_->clearAll = true;
}

bool Preferences::Save() { return impl_->Save(); }
bool Preferences::HasUnsavedChanges() const { return !impl_->pending.empty() || impl_->clearAll; }
bool Preferences::IsPersistent() const { return impl_->db != nullptr; }
const std::filesystem::path& Preferences::FilePath() const { return impl_->file; }
const std::filesystem::path& Preferences::MovedAsidePath() const { return impl_->movedAside; }

void Preferences::BeginBatch() { impl_->BeginBatch(); }
void Preferences::EndBatch(bool commit) { impl_->EndBatch(commit); }
bool Preferences::InBatch() const { return impl_->batchDepth > 0; }

Preferences::State Preferences::GetState() const {
    if (impl_->failedSaves > 0) return State::SaveFailing;
    if (impl_->readOnly) return State::ReadOnly;
    if (!impl_->db && !impl_->file.empty()) return State::InMemory;
    if (impl_->recovery.damaged) return State::Recovered;
    return State::Ok;
}

const Preferences::Recovery& Preferences::GetRecovery() const { return impl_->recovery; }

std::string Preferences::StatusText() const {
    switch (GetState()) {
        case State::Ok: return {};
        case State::Recovered:
            return "The save was damaged (" + impl_->recovery.reason + "); " + impl_->RecoveredText() + ".";
        case State::ReadOnly: return "The save can be read but not written: progress of this session will not be kept.";
        case State::InMemory: return "The save cannot be opened: progress of this session will not be kept.";
        case State::SaveFailing:
            return Format("Saving failed {0} times in a row (full disk or locked file); progress is kept in memory "
                          "and saving is tried again.",
                          impl_->failedSaves);
    }
    return {};
}

bool Preferences::SaveFailed() const {
    if (!HasUnsavedChanges()) return false;
    return impl_->failedSaves > 0 || impl_->readOnly || (!impl_->db && !impl_->file.empty());
}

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
