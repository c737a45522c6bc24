#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"

namespace platform {

class World;
class Window;

// What the game hands to the application: its systems, scenes and hooks.
struct GameSetup {
    // Adds engine systems (physics, renderer, audio, input) to the fresh world.
    std::function<void(World&, const CommandLineOptions&)> addSystems;
    // Registers the scenes; build index 0 is the first scene unless --scene names another.
    std::function<void(World&)> registerScenes;
    // Called once before the first phase of start-up, e.g. to register start-up hooks.
    std::function<void(const CommandLineOptions&)> beforeStart;
    // Called after the loop ends, before the world goes.
    std::function<void()> onQuit;
    // A run of the game's own (a headless test mode). Return an exit code to
    // replace the main loop, or -1 to run the loop as usual.
    std::function<int(World&, const CommandLineOptions&)> customRun;
    // Runs right after the command line is read, before anything starts: the
    // game checks options of its own (a script file). Return an exit code to
    // stop (2: bad usage), or -1 to go on.
    std::function<int(const CommandLineOptions&)> checkOptions;
    // Whether a headless run still renders, offscreen in a hidden window
    // (a run that takes screenshots as it goes).
    std::function<bool(const CommandLineOptions&)> rendersHeadless;
    // Files the content folder must hold; a folder without them is not the
    // game's content (--content-dir pointing elsewhere) and stops the start.
    std::vector<std::string> requiredContent;
    // Escape in the window quits at once; a game that answers the key itself
    // (going back a screen, asking before it quits) turns this off.
    bool escapeQuits = true;
};

// The running application: options, folders, the quit request.
class Application {
public:
    // Frames run before a --screenshot is taken (unless --frames says otherwise).
    static constexpr int kScreenshotFrames = 45;

    // Parses the command line, builds the world and runs the main loop.
    // Exit codes: 0 success, 1 a failed run, 2 bad usage.
    static int Run(int argc, const char* const* argv, const GameSetup& setup);

    // One frame as the main loop runs it, for a run that drives the world itself:
    // the window's events, the tick, the picture shown (headless: the tick). With a window and
    // paceSeconds > 0 it then sleeps off the rest of paceSeconds (real time).
    // Closing the window quits (exit code 0).
    static void Frame(World& world, float dt, float paceSeconds = 0.0f);

    static void Quit(int exitCode = 0);
    static bool IsQuitting();
    static bool IsHeadless();
    static bool IsMobilePlatform();
    static bool IsFocused();
    static const CommandLineOptions& Options();
    // The user data folder (saves, logs); created on demand.
    static const std::filesystem::path& DataPath();
    // The desktop window; null when headless.
    static Window* MainWindow();
    // Where content/ is read from.
    static const std::filesystem::path& ContentPath();

    // For tests and tools that set the folders without running the loop.
    static void SetPaths(std::filesystem::path data, std::filesystem::path content);
};

}  // namespace platform
