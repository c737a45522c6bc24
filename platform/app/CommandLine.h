#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The longest --seconds: a day of game time.
inline constexpr float kMaxRunSeconds = 86400.0f;

// Everything the game understands on its command line.
struct CommandLineOptions {
    bool headless = false;
    int frames = -1;                   // -1: until quit
    std::optional<std::uint64_t> seed;
    std::string dataDir;               // empty: the user data folder
    std::string contentDir;            // empty: the built-in content folder
    std::string scene;                 // empty: the first registered scene
    bool mobile = false;
    float frameTime = 0.0f;            // 0: real time in a window, 1/60 s headless
    std::string screenshot;
    std::string logLevel = "info";
    // Headless tools and runs of the game's own.
    std::string carTest;               // --car-test CAR|all
    std::string crashTest;             // --crash-test CAR|all
    bool json = false;                 // machine-readable output of the tools
    bool autopilot = false;            // a computer driver drives the player's car
    float seconds = 0.0f;              // simulated seconds of an autopilot run, at most kMaxRunSeconds
    std::string report;                // JSON report file of an autopilot run
    std::string level;                 // MODE-LEVEL or "all"
    std::string play;                  // --play FILE: a scripted player plays the game
    std::string recordAudio;           // --record-audio FILE.wav: what the listener hears, mixed to a file
    std::string ads = "show";          // what the stand-in ad provider does: show, fail, close-early
    std::string store = "succeed";     // what the stand-in store does: succeed, cancel, fail, pending, kill-after-grant
    std::string storeDir;              // the stand-in store's account folder; empty: <data>/store
    int screenWidth = 0;               // --screen WxH: window or offscreen size; 0: the default 1280 x 720
    int screenHeight = 0;
    bool gles = false;                 // --gles: draw on an OpenGL ES 3.0 context, as phones do
};

// "WxH" (e.g. 2400x1080) into a size from 16 to 16384 pixels a side; false otherwise.
bool ParseScreenSize(const std::string& text, int& width, int& height);

struct ParseResult {
    enum class Kind { Run, Exit };
    Kind kind = Kind::Run;
    int exitCode = 0;                  // for Exit: 0 after --help, 2 for bad usage
    CommandLineOptions options;
};

// Parses argv. Prints help or the usage error itself.
ParseResult ParseCommandLine(int argc, const char* const* argv);

}  // namespace platform
