#pragma once
// Data assets shipped with the game, loaded by name from the content folder:
// "ProjectConfig" is content/ProjectConfig.json.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/Json.h"

namespace platform {

class DataAssets {
public:
    // The folder holding the assets; the source tree's content/ by default.
    static const std::filesystem::path& ContentRoot();
    static void SetContentRoot(const std::filesystem::path& root);

    // The file an asset name maps to. Names are relative, without "..".
    static std::optional<std::filesystem::path> PathOf(std::string_view name, std::string_view extension = ".json");
    static bool Exists(std::string_view name);

    // Raw text of content/<name><extension>; nullopt (and an error naming the
    // file) when it is missing or unreadable.
    static std::optional<std::string> LoadText(std::string_view name, std::string_view extension = ".txt");
    // Parsed content/<name>.json; nullopt (and an error naming the file and
    // the reason) when missing or malformed.
    static std::optional<JsonValue> LoadJson(std::string_view name);
};

}  // namespace platform
