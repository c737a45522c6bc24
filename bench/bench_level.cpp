// A whole level, headless, as the game plays it: the level scene, overlay and
// autopilot driver of `crumple --level L --autopilot`, seed 1, 1/60 s frames,
// 60 s of game time, on the main thread only (pin it to one CPU with --cpu N).
// Prints the average and the slowest one-second window as multiples of real time, then
// the same level with five rivals and what their drivers cost.
//
//   bench_level [MODE-LEVEL] [--seconds S] [--cpu N] [--content DIR]     (default 3-8, 60 s)
// --content DIR: another content folder (the same code with other car figures, say).
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "progress/SaveController.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/LevelRun.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "vehicle/ai/RaceAIControl.h"

namespace {

using Clock = std::chrono::steady_clock;

// Simulated seconds per wall second from the end of the first driven frame on.
double Average(const std::vector<Clock::time_point>& stamps, float frame) {
    if (stamps.size() < 3) return 0.0;
    const double wall = std::chrono::duration<double>(stamps.back() - stamps[1]).count();
    return wall > 0.0 ? static_cast<double>(stamps.size() - 2) * frame / wall : 0.0;
}

int Usage() {
    std::fprintf(stderr, "usage: bench_level [MODE-LEVEL] [--seconds S] [--cpu N] [--content DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string level = "3-8";
    float seconds = 60.0f;
    int cpu = -1;
    std::string content;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::strtof(argv[++i], nullptr);
        else if (a == "--cpu" && i + 1 < argc) cpu = std::atoi(argv[++i]);
        else if (a == "--content" && i + 1 < argc) content = argv[++i];
        else if (!a.empty() && a[0] != '-') level = a;
        else return Usage();
    }
    const auto parsed = Game::ParseLevelArgument(level);
    if (!parsed || !(seconds > 0.0f)) return Usage();
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("bench_level: sched_setaffinity");
    }

    // A fresh save for every run, so the level plays the same each time.
    // Under TMPDIR when set: a save on a busy disk waits for every sync.
    const char* tmp = std::getenv("TMPDIR");
    std::string dirTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_level-XXXXXX";
    const char* dataDir = mkdtemp(dirTemplate.data());
    if (!dataDir) {
        std::perror("bench_level: mkdtemp");
        return 1;
    }
    std::vector<std::string> args = {"bench_level", "--headless", "--seed", "1", "--log-level", "error",
                                           "--data-dir", dataDir};
    if (!content.empty()) {
        args.push_back("--content-dir");
        args.push_back(content);
    }
    std::vector<const char*> argvRun;
    for (const auto& s : args) argvRun.push_back(s.c_str());

    constexpr float kFrame = 1.0f / 60.0f;
    std::vector<Clock::time_point> stamps;
    stamps.reserve(static_cast<std::size_t>(seconds / kFrame) + 16);
    Game::AutopilotReport report;
    bool ran = false;
    std::vector<Clock::time_point> rivalStamps;
    rivalStamps.reserve(stamps.capacity());
    Game::AutopilotReport rivalsReport;
    bool ranRivals = false;
    double driverSeconds = 0.0;
    long driverSteps = 0;
    auto setup = crumple::MakeGameSetup();
    setup.customRun = [&](platform::World& world, const platform::CommandLineOptions&) {
        Game::SaveController::Init();
        stamps.push_back(Clock::now());
        // The solo run without rivals, then the same level with five.
        setenv("CRUMPLE_RIVALS", "0", 1);
        ran = Game::RunLevel(world, parsed->first, parsed->second, seconds, kFrame, report,
                             [&stamps] { stamps.push_back(Clock::now()); });
        setenv("CRUMPLE_RIVALS", "5", 1);
        const double driverBefore = Velk::RaceAIControl::StepSeconds();
        const long stepsBefore = Velk::RaceAIControl::StepCount();
        rivalStamps.push_back(Clock::now());
        ranRivals = Game::RunLevel(world, parsed->first, parsed->second, seconds, kFrame, rivalsReport,
                                   [&rivalStamps] { rivalStamps.push_back(Clock::now()); });
        driverSeconds = Velk::RaceAIControl::StepSeconds() - driverBefore;
        driverSteps = Velk::RaceAIControl::StepCount() - stepsBefore;
        unsetenv("CRUMPLE_RIVALS");
        return 0;
    };
    platform::Application::Run(static_cast<int>(argvRun.size()), argvRun.data(), setup);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    if (!ran || stamps.size() < 2) {
        std::fprintf(stderr, "bench_level: level %s did not run\n", level.c_str());
        return 1;
    }

    // stamps[0] is taken before the level loads, then one after every driven frame: the timing
    // runs from the end of the first driven frame, past the scene load.
    const std::size_t frames = stamps.size() - 2;
    auto wall = [&](std::size_t from, std::size_t to) {
        return std::chrono::duration<double>(stamps[to] - stamps[from]).count();
    };
    if (frames == 0) return 1;
    const double average = static_cast<double>(frames) * kFrame / wall(1, stamps.size() - 1);
    const std::size_t window = std::min<std::size_t>(frames, static_cast<std::size_t>(1.0f / kFrame + 0.5f));
    double slowest = 0.0;
    std::size_t slowestAt = 1;
    for (std::size_t i = 1; i + window < stamps.size(); ++i)
        if (wall(i, i + window) > slowest) {
            slowest = wall(i, i + window);
            slowestAt = i;
        }
    const double worst = static_cast<double>(window) * kFrame / slowest;
    std::printf("level %s solo: %.1f x real time\n", level.c_str(), average);
    std::printf("level %s solo worst second: %.1f x real time\n", level.c_str(), worst);
    std::printf("(%.1f s of game time, slowest second from %.1f s, car %s, completion %.1f%%, score %.0f)\n",
                frames * kFrame, static_cast<double>(slowestAt - 1) * kFrame, report.car.c_str(), report.completion,
                report.score);
    if (!ranRivals || rivalStamps.size() < 3) {
        std::fprintf(stderr, "bench_level: level %s with rivals did not run\n", level.c_str());
        return 1;
    }
    const double rivalsWall = std::chrono::duration<double>(rivalStamps.back() - rivalStamps[1]).count();
    std::printf("sim speed with 5 rivals: %.1f x real time\n", Average(rivalStamps, kFrame));
    std::printf("rival drivers: %.2f us per bot per physics step (%ld steps), %.1f%% of the run's wall time\n",
                driverSteps > 0 ? driverSeconds / static_cast<double>(driverSteps) * 1e6 : 0.0, driverSteps,
                rivalsWall > 0.0 ? 100.0 * driverSeconds / rivalsWall : 0.0);
    return 0;
}
