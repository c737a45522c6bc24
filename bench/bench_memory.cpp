// Peak memory (maximum resident set) of a short level run of the game, in a
// window and headless, each in a fresh process and data folder; the median
// of the runs. The window needs a display: under CI, xvfb-run gives one.
//   bench_memory [MODE-LEVEL] [--frames N] [--runs N] [--exe PATH]
//   (default 1-1, 120 frames, 3 runs, this build's game; --exe measures another
//   build of the game side by side)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kWindowGoalMb = 150.0;

// Peak resident megabytes of one run, or a negative number when it failed.
double PeakMb(const std::vector<std::string>& args) {
    char folder[] = "/tmp/crumple-bench-memory-XXXXXX";
    if (!mkdtemp(folder)) return -1.0;
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--data-dir", folder, "--log-level", "error"});
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);  // or the child repeats what is buffered
    const pid_t pid = fork();
    if (pid == 0) {
        // The sound and GL libraries chatter on both streams.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const bool waited = pid > 0 && wait4(pid, &status, 0, &usage) == pid;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Median of `runs`, or negative when any run failed.
double Median(const std::vector<std::string>& args, int runs, std::vector<double>& each) {
    for (int i = 0; i < runs; ++i) {
        const double mb = PeakMb(args);
        if (mb < 0) return -1.0;
        each.push_back(mb);
    }
    std::vector<double> sorted = each;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

std::string List(const std::vector<double>& v) {
    std::string s;
    for (double x : v) s += (s.empty() ? "" : ", ") + std::to_string(static_cast<int>(x + 0.5));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string level = "1-1";
    std::string exe = CRUMPLE_EXE;
    int frames = 120, runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--runs" && i + 1 < argc) runs = std::clamp(std::atoi(argv[++i]), 1, 15);
        else if (a == "--exe" && i + 1 < argc) exe = argv[++i];
        else level = a;
    }
    if (access(exe.c_str(), X_OK) != 0) {
        std::printf("bench_memory: %s is not a program that can run\n", exe.c_str());
        return 1;
    }
    const std::vector<std::string> run = {exe, "--level", level, "--frames", std::to_string(frames)};
    int failures = 0;
    struct Mode {
        const char* name;
        bool window;
    };
    for (const Mode mode : {Mode{"window", true}, Mode{"headless", false}}) {
        if (mode.window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            std::printf("level %s window: skipped, no display (run under xvfb-run -a)\n", level.c_str());
            continue;
        }
        std::vector<std::string> args = run;
        if (!mode.window) args.push_back("--headless");
        std::vector<double> each;
        const double mb = Median(args, runs, each);
        if (mb < 0) {
            std::printf("level %s %s: the run failed\n", level.c_str(), mode.name);
            ++failures;
            continue;
        }
        std::printf("level %s %s, %d frames: peak memory %.0f MB (median of %d: %s)", level.c_str(), mode.name, frames,
                    mb, runs, List(each).c_str());
        if (mode.window) std::printf(", goal under %.0f MB: %s", kWindowGoalMb, mb < kWindowGoalMb ? "met" : "NOT met");
        std::printf("\n");
    }
    return failures == 0 ? 0 : 1;
}
