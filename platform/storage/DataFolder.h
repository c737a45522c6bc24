#pragma once
#include <filesystem>

namespace platform {

// Where the player's saves live when no --data-dir is given:
// $XDG_DATA_HOME/crumple, else ~/.local/share/crumple, else ./crumple-data.
std::filesystem::path UserDataFolder();

}  // namespace platform
