// A child process writes and saves in a loop and is killed with SIGKILL at
// random moments. After each kill, everything saved before the last Save the
// child reported complete must be in the store, and no save may be half there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"

using platform::Preferences;

namespace {

constexpr int kSlots = 16;

std::string Slot(int s) { return "slot" + std::to_string(s); }
std::string Text(int s) { return "text" + std::to_string(s); }

// Generation g writes "gen" = g, slot g % kSlots = g, its text and a float,
// all in one Save.
[[noreturn]] void RunWriter(const std::filesystem::path& db, int firstGeneration, int reportFd) {
    Preferences prefs(db);
    for (int g = firstGeneration;; ++g) {
        prefs.SetInt("gen", g);
        prefs.SetInt(Slot(g % kSlots), g);
        prefs.SetString(Text(g % kSlots), std::string(static_cast<size_t>(g % 97) + 1, 'a' + g % 26));
        prefs.SetFloat("half", static_cast<float>(g) * 0.5f);
        if (!prefs.Save()) _exit(3);
        std::int32_t done = g;
        if (write(reportFd, &done, sizeof done) != sizeof done) _exit(4);
    }
}

// The last generation the child reported saved, or `previous` if none.
int DrainReports(int fd, int previous) {
    std::int32_t g = 0;
    int last = previous;
    char partial[sizeof g];
    size_t have = 0;
    for (;;) {
        ssize_t n = read(fd, partial + have, sizeof g - have);
        if (n <= 0) break;
        have += static_cast<size_t>(n);
        if (have == sizeof g) {
            std::memcpy(&g, partial, sizeof g);
            last = g;
            have = 0;
        }
    }
    return last;
}

// Checks the store against generation `stored` and returns it. The store may
// hold one generation more than the child reported: the kill can land between
// the commit and the report.
::testing::AssertionResult Consistent(const Preferences& prefs, int reported, int* stored) {
    int gen = prefs.GetInt("gen", 0);
    *stored = gen;
    if (gen != reported && gen != reported + 1)
        return ::testing::AssertionFailure() << "reported " << reported << " but stored gen is " << gen;
    if (prefs.GetFloat("half", 0.0f) != static_cast<float>(gen) * 0.5f)
        return ::testing::AssertionFailure() << "half does not match gen " << gen;
    for (int s = 0; s < kSlots; ++s) {
        // The newest generation up to gen that wrote this slot.
        int expected = gen - ((gen - s) % kSlots + kSlots) % kSlots;
        if (expected < 1) {
            if (prefs.HasKey(Slot(s))) return ::testing::AssertionFailure() << Slot(s) << " written too early";
            continue;
        }
        if (prefs.GetInt(Slot(s), -1) != expected)
            return ::testing::AssertionFailure()
                   << Slot(s) << " is " << prefs.GetInt(Slot(s), -1) << ", expected " << expected << " at gen " << gen;
        auto text = prefs.GetString(Text(s));
        if (text != std::string(static_cast<size_t>(expected % 97) + 1, 'a' + expected % 26))
            return ::testing::AssertionFailure() << Text(s) << " does not match generation " << expected;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PreferencesCrashSafety, SavedKeysSurviveSigkillAtRandomMoments) {
    testing_support::TempDir dir;
    const auto db = dir / Preferences::kFileName;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 6000);

    constexpr int kKills = 220;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int reported = 0;
    int stored = 0;
    int kills = 0;
    for (; kills < kKills && std::chrono::steady_clock::now() < deadline; ++kills) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(db, stored + 1, fds[1]);
        }
        close(fds[1]);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        // Every other kill waits for a first completed save, so it lands inside
        // the write loop; the others may also land while the store opens.
        const bool afterFirstSave = kills % 2 == 0;
        if (afterFirstSave) {
            pollfd p{fds[0], POLLIN, 0};
            ASSERT_EQ(poll(&p, 1, 5000), 1) << "the writer never completed a save";
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        int before = reported;
        reported = DrainReports(fds[0], stored);
        close(fds[0]);
        if (afterFirstSave) {
            ASSERT_GT(reported, before) << "a reported save was not counted, kill " << kills;
        }

        Preferences check(db);
        ASSERT_TRUE(check.IsPersistent()) << "after kill " << kills;
        ASSERT_TRUE(Consistent(check, reported, &stored)) << "after kill " << kills;
        reported = stored;
    }
    EXPECT_GE(kills, 200) << "too slow to reach 200 kills within the time bound";
}
