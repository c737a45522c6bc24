#include "kit/save/SaveAdapter.h"

#include "platform/storage/Preferences.h"

namespace RuvuveroderadUra::SaveSystem {

namespace {
platform::Preferences& Store() { return platform::Preferences::Shared(); }

void Flush(bool save) {
    // A failed flush is logged by the store, which keeps the entry for the next one.
    if (save) Store().Save();
}
}  // namespace

bool SaveAdapter::HasKey(std::string_view key) { return Store().HasKey(key); }

int SaveAdapter::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }

bool SaveAdapter::GetBool(std::string_view key, bool defaultValue) {
    // The default goes through the same 1-or-0 form, so a missing key gives back defaultValue,
    // while a stored 2 reads as false.
    return Store().GetInt(key, defaultValue ? 1 : 0) == 1;
}

std::string SaveAdapter::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void SaveAdapter::SetInt(std::string_view key, int value, bool save) {
    Store().SetInt(key, value);
    Flush(save);
}

void SaveAdapter::SetBool(std::string_view key, bool value, bool save) { SetInt(key, value ? 1 : 0, save); }

void SaveAdapter::SetString(std::string_view key, std::string_view value, bool save) {
    Store().SetString(key, value);
    Flush(save);
}

void SaveAdapter::RemoveKey(std::string_view key) {
    Store().DeleteKey(key);
    Flush(true);
}

std::string SaveAdapter::GetRawSaveText() {
    return "The preference store cannot list its keys and values, so no saved data can be shown.";
}

void SaveAdapter::BeginBatch() { Store().BeginBatch(); }
void SaveAdapter::EndBatch(bool commit) { Store().EndBatch(commit); }
bool SaveAdapter::SaveFailed() { return Store().SaveFailed(); }

}  // namespace RuvuveroderadUra::SaveSystem
