#pragma once
// Persisted key-value preferences: typed int, float and string entries.
// Writes are visible at once and reach the disk at Save(), one transaction
// each, so a crash or kill never loses what an earlier Save() reported done.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Preferences {
public:
    static constexpr const char* kFileName = "preferences.db";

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
    // An absent key, or one holding another kind, gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last successful Save() in one
    // transaction. On failure (full disk, read-only folder) logs an error,
    // keeps the changes for the next attempt and returns false.
    bool Save();
    bool HasUnsavedChanges() const;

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
