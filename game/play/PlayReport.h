#pragma once
// What a scripted run leaves behind, as JSON: where the game is, the
// player's coins, cars, progress and upgrades, the ads seen, the errors
// logged, and the player's car when a level is running.
#include <string>
#include <utility>
#include <vector>

#include "game/economy/RewardReason.h"
#include "platform/storage/Json.h"

namespace Game {

class PlayReport {
public:
    // How the script went.
    struct Run {
        std::string failure;  // the failing line's message; empty when the script ran to its end
        long frames = 0;
        double simSeconds = 0.0;
        // What the win screen listed for the last completed run, in its order.
        std::vector<std::pair<RewardReason, int>> rewards;
        // The touch control scheme last in use ("buttons", "tilt", "wheel"); empty when none showed.
        std::string controlsScheme;
    };
    // The state now.
    static platform::JsonValue Collect(const std::vector<std::string>& logErrors, const Run& run);
    // False (logged) when the file cannot be written.
    static bool Write(const std::string& path, const platform::JsonValue& report);
};

}  // namespace Game
