/*
 * Picks the per-user save folder from the environment, using XDG_DATA_HOME only when it is an
 * absolute path, and creates nothing on disk.
 */
#include "platform/storage/DataFolder.h"

#include <cstdlib>

namespace platform {

std::filesystem::path UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "crumple";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "crumple";
    return std::filesystem::current_path() / "crumple-data";
}

}  // namespace platform
