#pragma once
// `--autopilot --seconds S --report FILE`: a computer driver takes the
// player's car for S simulated seconds and the run is written as JSON.
#include <string>

#include "platform/storage/Json.h"

namespace platform {
class World;
struct CommandLineOptions;
}  // namespace platform

namespace Game {

struct AutopilotReport {
    std::string level;
    std::string car;
    float completion = 0.0f;  // percent
    float score = 0.0f;       // best distance along the track, metres
    bool completed = false;
    float topSpeedKmh = 0.0f;
    int gearChanges = 0;
    float damage = 0.0f;
    int coins = 0;
    double simSeconds = 0.0;
    double wallSeconds = 0.0;

    platform::JsonValue ToJson() const;
};

// -1 when no autopilot run was asked for (the game runs as usual); otherwise
// 0 for a completed run, 1 for a run that did not complete or could not
// start, 2 for bad usage.
int RunAutopilot(platform::World& world, const platform::CommandLineOptions& options);

}  // namespace Game
