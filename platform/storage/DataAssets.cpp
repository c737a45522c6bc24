/*
 * Turns asset names into paths below one process-wide content root and reads the files there.
 * PathOf checks the name for the other functions, LoadText reads the file it points to, and
 * LoadJson parses what LoadText returned. A failed load gives nullopt and is logged by the step
 * that failed, while PathOf and Exists log nothing.
 */
#include "platform/storage/DataAssets.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

#ifndef CRUMPLE_DEFAULT_CONTENT_DIR
// A relative default like this one is resolved against the working directory.
#define CRUMPLE_DEFAULT_CONTENT_DIR "content"
#endif

namespace platform {

namespace {
namespace fs = std::filesystem;

fs::path& Root() {
    static fs::path root = CRUMPLE_DEFAULT_CONTENT_DIR;
    return root;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no error here: it gives an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return text.str();
}
}  // namespace

const fs::path& DataAssets::ContentRoot() { return Root(); }
void DataAssets::SetContentRoot(const fs::path& root) { Root() = root; }

std::optional<fs::path> DataAssets::PathOf(std::string_view name, std::string_view extension) {
    fs::path relative{std::string(name)};
    if (name.empty() || relative.is_absolute()) return std::nullopt;
    // Compared part by part, so "a..b" passes while "a/../b" is refused although it would stay
    // below the root.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    fs::path file = Root() / relative;
    // Appends instead of replacing an extension, so the name "a.b" maps to "a.b.json".
    file += std::string(extension);
    return file;
}

bool DataAssets::Exists(std::string_view name) {
    auto file = PathOf(name);
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec);
}

std::optional<std::string> DataAssets::LoadText(std::string_view name, std::string_view extension) {
    auto file = PathOf(name, extension);
    if (!file) {
        Log::ErrorFormat("Data asset \"{0}\": not a valid asset name", name);
        return std::nullopt;
    }
    auto text = ReadFile(*file);
    if (!text) Log::ErrorFormat("Data asset \"{0}\": cannot read {1}", name, file->string());
    return text;
}

std::optional<JsonValue> DataAssets::LoadJson(std::string_view name) {
    auto text = LoadText(name, ".json");
    if (!text) return std::nullopt;
    std::string error;
    auto value = JsonValue::Parse(*text, &error);
    // PathOf can be dereferenced because LoadText has already accepted the same name.
    if (!value) Log::ErrorFormat("Data asset \"{0}\" ({1}) is malformed: {2}", name, PathOf(name)->string(), error);
    return value;
}

}  // namespace platform
