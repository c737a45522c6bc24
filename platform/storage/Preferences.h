#pragma once
// Persisted key-value preferences: typed int, float and string entries.
// Writes are visible at once and reach the disk at Save(), one transaction
// each, so a crash or kill never loses what an earlier Save() reported done.
// A batch groups several writes into one transaction. Each clean open keeps
// a last-good copy beside the file; a damaged file is moved aside and the
// store is rebuilt from that copy and every row of the damaged file that
// still reads.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Preferences {
public:
    static constexpr const char* kFileName = "preferences.db";
    // Beside the database: the copy taken at the last clean open.
    static constexpr const char* kLastGoodSuffix = ".last-good";

    enum class State {
        Ok,           // persistent and every save so far succeeded
        Recovered,    // the file was damaged; see Recovery()
        ReadOnly,     // the existing save is read, progress will not be kept
        InMemory,     // no file could be opened; progress will not be kept
        SaveFailing,  // the last save failed (full disk, lock); retried at the next
    };
    // What was done about a damaged or missing save at open.
    struct Recovery {
        bool damaged = false;
        std::string reason;           // why the file was unusable
        std::filesystem::path movedTo;
        int salvagedValues = 0;       // rows read back from the damaged file
        int lastGoodValues = 0;       // further values taken from the last-good copy
    };

    // The shared store the game uses. In memory only until Open() is called.
    static Preferences& Shared();
    // Makes dataDir/preferences.db the shared store (the folder is created).
    // The previous shared store is saved and closed first. A corrupt database
    // is moved aside with an error naming both files; the store starts empty.
    static Preferences& Open(const std::filesystem::path& dataDir);
    // Replaces the shared store with an empty in-memory one (tests).
    static Preferences& UseInMemory();
    // Saves and closes the shared store; Shared() is in memory afterwards.
    static void CloseShared();

    // In memory only: Save() succeeds and keeps nothing.
    Preferences();
    // Backed by the database file `file` (its folder must exist).
    explicit Preferences(const std::filesystem::path& file);
    // Saves pending changes.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool HasKey(std::string_view key) const;
    // An absent key, or one holding another kind, gives the default; except
    // that GetInt reads text holding a whole number ("561") and a float with
    // a whole value as that number. Entries of a form this version does not
    // know stay untouched in the file until the key is written.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last successful Save() in one
    // transaction. On failure (full disk, read-only folder, a lock held by
    // another process) logs an error, keeps the changes for the next attempt
    // and returns false. Inside a batch it only marks the changes for the
    // batch's end and returns true.
    bool Save();
    bool HasUnsavedChanges() const;

    // Batches nest; the outermost end commits every change made inside in one
    // transaction (when a Save() was asked for inside, as flushing writes
    // do), or with commit false puts every value back as it was at the
    // outermost begin.
    void BeginBatch();
    void EndBatch(bool commit);
    bool InBatch() const;

    State GetState() const;
    const Recovery& GetRecovery() const;
    // One English sentence on what is wrong with the save, for the log and
    // for tools; empty while all is well.
    std::string StatusText() const;
    // Changes exist that did not reach the disk and the last attempt failed,
    // or progress cannot be kept at all. A run that ends with this set has
    // lost progress.
    bool SaveFailed() const;

    bool IsPersistent() const;
    // Empty when in memory.
    const std::filesystem::path& FilePath() const;
    // Where a corrupt database was moved at open; empty if it was not.
    const std::filesystem::path& MovedAsidePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
