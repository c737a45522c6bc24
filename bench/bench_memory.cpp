// Peak memory of a short level run of the game, in a window and headless, each in
// a fresh process and data folder; the median of the runs. Two figures a run:
// - resident: the whole process at its peak (maximum resident set), shared library
//   code included. In a window under the software GL driver, about 80 MB of it are
//   the driver's and its compiler's code pages, clean and shared with every GL
//   program on the machine;
// - private: the process's own anonymous and shared-memory pages at their peak
//   (sampled every 2 ms), what the system cannot get back by dropping file pages:
//   the game's memory plus what the driver allocates for it. The goal is on this one.
// The window needs a display: under CI, xvfb-run gives one.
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
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kWindowGoalMb = 150.0;

struct Peak {
    double residentMb = -1.0;
    double privateMb = -1.0;
};

// The process's anonymous and shared-memory resident kilobytes now, or -1 once it is gone.
long PrivateKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    if (!in) return -1;
    long total = 0;
    bool any = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("RssAnon:", 0) != 0 && line.rfind("RssShmem:", 0) != 0) continue;
        std::istringstream fields(line.substr(line.find(':') + 1));
        long kb = 0;
        if (fields >> kb) total += kb, any = true;
    }
    return any ? total : -1;
}

// Peaks of one run; negative figures when it failed.
Peak RunOnce(const std::vector<std::string>& args) {
    char folder[] = "/tmp/crumple-bench-memory-XXXXXX";
    if (!mkdtemp(folder)) return {};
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
    long privatePeakKb = 0;
    bool waited = false;
    while (pid > 0) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            waited = true;
            break;
        }
        if (done < 0) break;
        privatePeakKb = std::max(privatePeakKb, PrivateKb(pid));
        usleep(2000);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {static_cast<double>(usage.ru_maxrss) / 1024.0,  // kilobytes on Linux
            static_cast<double>(privatePeakKb) / 1024.0};
}

double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
        std::vector<double> resident, own;
        bool failed = false;
        for (int i = 0; i < runs && !failed; ++i) {
            const Peak peak = RunOnce(args);
            failed = peak.residentMb < 0;
            resident.push_back(peak.residentMb);
            own.push_back(peak.privateMb);
        }
        if (failed) {
            std::printf("level %s %s: the run failed\n", level.c_str(), mode.name);
            ++failures;
            continue;
        }
        const double ownMb = MedianOf(own);
        std::printf("level %s %s, %d frames: private memory %.0f MB (median of %d: %s), resident %.0f MB (%s)",
                    level.c_str(), mode.name, frames, ownMb, runs, List(own).c_str(), MedianOf(resident),
                    List(resident).c_str());
        if (mode.window)
            std::printf(", goal private under %.0f MB: %s", kWindowGoalMb, ownMb < kWindowGoalMb ? "met" : "NOT met");
        std::printf("\n");
    }
    return failures == 0 ? 0 : 1;
}
