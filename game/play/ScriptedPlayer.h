#pragma once
// `--play FILE [--report OUT]`: plays the real game from its first scene as
// a script says, through the same input a player uses (taps on buttons, keys),
// with the computer driver at the wheel when asked. The format is in docs/play.md.
namespace platform {
class World;
struct CommandLineOptions;
}  // namespace platform

namespace Game {

class ScriptedPlayer {
public:
    // Before anything starts: reads the script. -1 to go on; 2 (the reason
    // printed) for bad usage: no such file, an unknown command, a malformed line.
    static int CheckOptions(const platform::CommandLineOptions& options);
    // Whether the run needs pictures rendered although headless (the script takes screenshots).
    static bool RendersHeadless(const platform::CommandLineOptions& options);
    // -1 without --play; 0 when the script ran to its end, 1 when a line
    // failed (printed as "FILE:LINE: the line: why"), 2 for bad usage.
    static int Run(platform::World& world, const platform::CommandLineOptions& options);
};

}  // namespace Game
