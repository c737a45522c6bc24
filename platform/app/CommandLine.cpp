#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace platform {

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    CommandLineOptions& o = result.options;
    CLI::App app{"Crumple: drive a car down an obstacle track to the finish ramp and crash it on the way."};
    app.add_flag("--headless", o.headless, "Run without a window and without sound");
    app.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::PositiveNumber);
    app.add_option("--seed", o.seed, "Seed of the random numbers, for repeatable runs");
    app.add_option("--data-dir", o.dataDir, "Folder for saves and logs (default: the user data folder)");
    app.add_option("--content-dir", o.contentDir, "Folder the game content is read from");
    app.add_option("--scene", o.scene, "Scene to start in (default: the first scene)");
    app.add_flag("--mobile", o.mobile, "Run the phone layout: report a mobile platform, mouse as touch");
    app.add_option("--frame-time", o.frameTime, "Fixed seconds per frame (default: real time; 1/60 headless)")
        ->check(CLI::Range(0.0f, 1.0f));
    app.add_option("--screenshot", o.screenshot, "Render one frame offscreen to this PNG file and quit");
    app.add_option("--log-level", o.logLevel, "Least level of log messages shown")
        ->check(CLI::IsMember({"info", "warning", "error"}));
    app.add_option("--car-test", o.carTest, "Measure a car (or 'all') on the flat and the skid pad, headless");
    app.add_option("--crash-test", o.crashTest, "Drive a car (or 'all') into a wall at 30, 60 and 90 km/h, headless");
    app.add_flag("--json", o.json, "Print tool results as one JSON object per line");
    app.add_flag("--autopilot", o.autopilot, "Let a computer driver drive the player's car");
    app.add_option("--seconds", o.seconds, "Simulated seconds of an autopilot run")->check(CLI::PositiveNumber);
    app.add_option("--report", o.report, "Write the JSON report of an autopilot run to this file");
    app.add_option("--level", o.level, "Play a level, MODE-LEVEL (e.g. 1-3), or 'all'");
    app.add_option("--play", o.play, "Play the game as the script in this file says (one command a line)");
    app.add_option("--ads", o.ads, "What the stand-in advertisements do: show, fail or close-early")
        ->check(CLI::IsMember({"show", "fail", "close-early"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        result.kind = ParseResult::Kind::Exit;
        result.exitCode = app.exit(e);
        return result;
    } catch (const CLI::ParseError& e) {
        result.kind = ParseResult::Kind::Exit;
        app.exit(e);
        result.exitCode = 2;
        return result;
    }
    // The measuring tools never open a window.
    if (!o.carTest.empty() || !o.crashTest.empty()) o.headless = true;
    return result;
}

}  // namespace platform
