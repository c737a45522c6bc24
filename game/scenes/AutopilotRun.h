#pragma once
// `--autopilot --seconds S --report FILE`: a computer driver takes the
// player's car for S simulated seconds and the run is written as JSON.
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/Json.h"

namespace platform {
class World;
struct CommandLineOptions;
}  // namespace platform

namespace Velk {
class VehicleController;
}

namespace Game {

struct AutopilotReport {
    std::string level;
    std::string car;
    float completion = 0.0f;  // percent
    float score = 0.0f;       // best distance along the track, metres
    bool completed = false;
    float topSpeedKmh = 0.0f;
    int gearChanges = 0;
    float damage = 0.0f;      // the car's damage total at the end
    int coins = 0;            // what the run paid: the wallet after less before
    // A level run, paid by its finish scene: the report also has these three.
    bool levelRun = false;
    int wallet = 0;           // the balance after the run
    int checkpoints = 0;      // passed by the player's car
    int coinsPicked = 0;      // track coins the player's car collected (their value is in `coins`)
    int propsBroken = 0;      // breakable props broken
    // Reason -> coins, in the order the win screen lists them.
    std::vector<std::pair<std::string, int>> rewards;
    double simSeconds = 0.0;
    double wallSeconds = 0.0;

    platform::JsonValue ToJson() const;
};

// The damage the car has taken (its damage controller's total); 0 without one.
float CarDamage(const Velk::VehicleController& car);

// -1 when no autopilot run was asked for (the game runs as usual); otherwise
// 0 for a completed run, 1 for a run that did not complete or could not
// start, 2 for bad usage.
int RunAutopilot(platform::World& world, const platform::CommandLineOptions& options);

}  // namespace Game
