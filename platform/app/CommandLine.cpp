#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

// An option given with an empty value ("--data-dir ''") is a mistake, never a default.
const CLI::Validator kNotEmpty(
    [](std::string& value) { return value.empty() ? std::string("an empty value is not allowed") : std::string(); },
    "NOT EMPTY", "NotEmpty");

// 0 means "the default"; otherwise a frame at least this long, so a run's frame count stays countable.
constexpr float kShortestFrame = 0.0001f;
const CLI::Validator kFrameTime(
    [](std::string& value) {
        float f = 0.0f;
        if (!CLI::detail::lexical_cast(value, f) || !(f == 0.0f || (f >= kShortestFrame && f <= 1.0f)))
            return "must be 0 or between 0.0001 and 1, not " + value;
        return std::string();
    },
    "0 or [0.0001 - 1]", "FrameTime");

const CLI::Validator kRunSeconds(
    [](std::string& value) {
        float f = 0.0f;
        if (!CLI::detail::lexical_cast(value, f) || !(f > 0.0f && f <= kMaxRunSeconds))
            return "must be more than 0 and at most " + std::to_string(static_cast<int>(kMaxRunSeconds)) +
                   " (a day), not " + value;
        return std::string();
    },
    "(0 - 86400]", "RunSeconds");

}  // namespace

bool ParseScreenSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& out) {
        if (s.empty() || s.size() > 5) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        out = std::stoi(s);
        return out >= 16 && out <= 16384;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    CommandLineOptions& o = result.options;
    CLI::App app{"Crumple: drive a car down an obstacle track to the finish ramp and crash it on the way."};
    app.add_flag("--headless", o.headless, "Run without a window and without sound");
    app.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::PositiveNumber);
    // The random state is 32 bits wide: a larger seed would be cut silently.
    app.add_option("--seed", o.seed, "Seed of the random numbers, for repeatable runs")
        ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{std::numeric_limits<std::uint32_t>::max()}));
    app.add_option("--data-dir", o.dataDir, "Folder for saves and logs (default: the user data folder)")->check(kNotEmpty);
    app.add_option("--content-dir", o.contentDir, "Folder the game content is read from")->check(kNotEmpty);
    app.add_option("--scene", o.scene, "Scene to start in (default: the first scene)")->check(kNotEmpty);
    app.add_flag("--mobile", o.mobile, "Run the phone layout: report a mobile platform, mouse as touch");
    app.add_option("--frame-time", o.frameTime, "Fixed seconds per frame (default: real time; 1/60 headless)")
        ->check(kFrameTime);
    app.add_option("--screenshot", o.screenshot, "Render one frame offscreen to this PNG file and quit")->check(kNotEmpty);
    app.add_option("--log-level", o.logLevel, "Least level of log messages shown")
        ->check(CLI::IsMember({"info", "warning", "error"}));
    app.add_option("--car-test", o.carTest, "Measure a car (or 'all') on the flat and the skid pad, headless")
        ->check(kNotEmpty);
    app.add_option("--crash-test", o.crashTest, "Drive a car (or 'all') into a wall at 30, 60 and 90 km/h, headless")
        ->check(kNotEmpty);
    app.add_flag("--json", o.json, "Print tool results as one JSON object per line");
    app.add_flag("--autopilot", o.autopilot, "Let a computer driver drive the player's car");
    app.add_option("--seconds", o.seconds, "Simulated seconds of an autopilot run, at most a day")
        ->check(kRunSeconds);
    app.add_option("--report", o.report, "Write the JSON report of an autopilot run to this file")->check(kNotEmpty);
    app.add_option("--level", o.level, "Play a level, MODE-LEVEL (e.g. 1-3); with --autopilot also 'all'")
        ->check(kNotEmpty);
    app.add_option("--play", o.play, "Play the game as the script in this file says (one command a line)")
        ->check(kNotEmpty);
    app.add_option("--record-audio", o.recordAudio, "Mix what the listener hears into this WAV file (48 kHz), also headless");
    app.add_option("--ads", o.ads, "What the stand-in advertisements do: show, fail or close-early")
        ->check(CLI::IsMember({"show", "fail", "close-early"}));
    app.add_option("--store", o.store,
                   "What the stand-in store does on Confirm: succeed, cancel, fail, pending or kill-after-grant")
        ->check(CLI::IsMember({"succeed", "cancel", "fail", "pending", "kill-after-grant"}));
    app.add_option("--store-dir", o.storeDir, "Folder of the stand-in store's account (default: store/ in the data folder)")
        ->check(kNotEmpty);
    std::string screen;
    app.add_option("--screen", screen, "Window (or offscreen picture) size in pixels, WxH, e.g. 2400x1080")
        ->check(CLI::Validator(
            [](std::string& value) {
                int w = 0, h = 0;
                return ParseScreenSize(value, w, h) ? std::string()
                                                    : "must be WIDTHxHEIGHT, 16 to 16384 pixels a side, not " + value;
            },
            "WxH", "ScreenSize"));
    app.add_flag("--gles", o.gles, "Draw on an OpenGL ES 3.0 context (as on a phone) instead of OpenGL 3.3");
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
    if (!screen.empty()) ParseScreenSize(screen, o.screenWidth, o.screenHeight);
    // The measuring tools never open a window.
    if (!o.carTest.empty() || !o.crashTest.empty()) o.headless = true;
    return result;
}

}  // namespace platform
