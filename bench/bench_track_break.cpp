// The cost of a breaking prop, headless: level 1-1 is opened, its car waits on
// the start line, and each breakable prop of the level is broken by the
// player's car in turn (its pieces shown and blown out, its coins thrown). Prints
// the slowest frame of the frames around each break next to the median frame.
//
//   bench_track_break [MODE-LEVEL]     (default 1-1)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/scenes/LevelRun.h"
#include "game/scenes/StartScreen.h"
#include "game/track/Breakable.h"
#include "game/track/Coins.h"
#include "platform/app/Application.h"
#include "platform/scene/World.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

double FrameMs(platform::World& world) {
    const auto t0 = Clock::now();
    platform::Application::Frame(world, kFrame, kFrame);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string level = argc > 1 ? argv[1] : "1-1";
    const auto parsed = Game::ParseLevelArgument(level);
    if (!parsed) {
        std::fprintf(stderr, "usage: bench_track_break [MODE-LEVEL]\n");
        return 2;
    }
    char dirTemplate[] = "/tmp/bench_track_break-XXXXXX";
    const char* dataDir = mkdtemp(dirTemplate);
    if (!dataDir) return 1;
    const std::vector<std::string> args = {"bench_track_break", "--headless", "--seed", "1", "--log-level", "error",
                                           "--data-dir", dataDir};
    std::vector<const char*> argvRun;
    for (const auto& s : args) argvRun.push_back(s.c_str());

    std::vector<double> plain, breaking;
    int breaks = 0, coins = 0;
    auto setup = crumple::MakeGameSetup();
    setup.customRun = [&](platform::World& world, const platform::CommandLineOptions&) {
        Game::SaveController::Init();
        if (!Game::StartScreen::StartLevel(parsed->first, parsed->second)) return 1;
        for (int i = 0; i < 240; ++i) {
            FrameMs(world);
            auto* run = Game::Controller::Instance();
            if (run && run->CurrentCar()) break;
        }
        for (int i = 0; i < 120; ++i) plain.push_back(FrameMs(world));
        for (auto* prop : world.FindObjectsOfType<Game::Breakable>()) {
            if (prop->IsBroken()) continue;
            const platform::Vector3 at = prop->GetTransform().Position() + platform::Vector3{0, 0.6f, -0.6f};
            prop->Break({0, 0, 400}, at, true);
            ++breaks;
            coins += prop->CoinsReleased();
            // The break runs over a tenth of a second and two physics steps; the pieces fly on.
            for (int i = 0; i < 30; ++i) breaking.push_back(FrameMs(world));
            for (int i = 0; i < 30; ++i) plain.push_back(FrameMs(world));
        }
        return 0;
    };
    platform::Application::Run(static_cast<int>(argvRun.size()), argvRun.data(), setup);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    if (breaks == 0 || plain.empty()) {
        std::fprintf(stderr, "bench_track_break: level %s has no breakable prop to break\n", level.c_str());
        return 1;
    }
    std::sort(plain.begin(), plain.end());
    const double median = plain[plain.size() / 2];
    const double worst = *std::max_element(breaking.begin(), breaking.end());
    std::printf("level %s: %d props broken, %d coins thrown\n", level.c_str(), breaks, coins);
    std::printf("frame: median %.2f ms, worst during a break %.2f ms (budget 16.7 ms)\n", median, worst);
    return 0;
}
