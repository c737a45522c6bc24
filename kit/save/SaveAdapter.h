#pragma once
// The game's persistent key-value store, over the engine preferences.
// Booleans are stored as the integers 1 and 0.
#include <string>
#include <string_view>

namespace RuvuveroderadUra::SaveSystem {

class SaveAdapter {
public:
    static void Init() {}
    static bool IsLoaded() { return true; }
    // Storage is treated as unlimited.
    static int AvailableSpace() { return 2147483647; }

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue);
    // True exactly when the stored integer is 1.
    static bool GetBool(std::string_view key, bool defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);

    // With save, the whole store is flushed before returning; without, the
    // entry reaches the disk at the next flush.
    static void SetInt(std::string_view key, int value, bool save);
    static void SetBool(std::string_view key, bool value, bool save);
    static void SetString(std::string_view key, std::string_view value, bool save);
    // Deletes the entry and flushes.
    static void RemoveKey(std::string_view key);
    // No effect with this store.
    static void DeleteSaves() {}
    static std::string GetRawSaveText();

    // Writes between BeginBatch and the matching EndBatch reach the disk in
    // one transaction at the outermost end; EndBatch(false) undoes them all.
    static void BeginBatch();
    static void EndBatch(bool commit);
    // A save that could not be written (full disk, read-only folder): the
    // session's progress is not on disk.
    static bool SaveFailed();
};

}  // namespace RuvuveroderadUra::SaveSystem
