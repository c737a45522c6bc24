#pragma once
// `--level MODE-LEVEL --autopilot --seconds S [--report FILE]`: plays a level
// through the real flow (level scene, overlay, finish scene) with a computer
// driver; `--level all` plays every level and prints one line each.
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace platform {
class World;
struct CommandLineOptions;
}  // namespace platform

namespace Game {

struct AutopilotReport;
class Controller;
class TrackAutopilot;
class UpgradableCarController;

// -1 when the options ask for no level run.
int RunLevels(platform::World& world, const platform::CommandLineOptions& options);
// "2-5" -> mode id 1, level number 5; nullopt for anything else.
std::optional<std::pair<int, int>> ParseLevelArgument(const std::string& text);
// One run; false when the level could not start. afterFrame, when set, runs after
// every driven frame (a benchmark times them).
bool RunLevel(platform::World& world, int modeId, int levelNumber, float seconds, float dt, AutopilotReport& report,
              const std::function<void()>& afterFrame = {});

// Puts the computer driver on the run's car: it follows the level's track and
// brakes to a stop past the finish. The one already there takes over again.
// Null (logged) when the run has no car or its level no track.
TrackAutopilot* AttachAutopilot(Controller& run);
// Hands the car back to the player's controls; the driver stays, switched off.
void DetachAutopilot(UpgradableCarController& car);

}  // namespace Game
