// A long session must not grow without bound: the stand-in keeps the last few
// events in memory and rotates its log file, keeping one previous file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdk/SimAnalytics.h"
#include "tests/storage/TempDir.h"

using platform::SimAnalytics;

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SimAnalyticsBounds, MemoryKeepsTheLastEventsInOrder) {
    SimAnalytics sdk({}, 4, SimAnalytics::kMaxLogBytes);
    sdk.Activate({"key", false});
    for (int i = 0; i < 10; ++i) sdk.ReportEvent("e" + std::to_string(i));
    ASSERT_EQ(sdk.Events().size(), 4u);
    EXPECT_EQ(sdk.Events().front().name, "e6");
    EXPECT_EQ(sdk.Events().back().name, "e9");
}

TEST(SimAnalyticsBounds, DefaultMemoryIsSmall) {
    SimAnalytics sdk;
    sdk.Activate({"key", false});
    for (std::size_t i = 0; i < SimAnalytics::kMemoryEvents * 3; ++i) sdk.ReportEvent("level:start", R"({"a":1})");
    EXPECT_EQ(sdk.Events().size(), SimAnalytics::kMemoryEvents);
}

TEST(SimAnalyticsBounds, FullLogRotatesToOnePreviousFile) {
    testing_support::TempDir dir;
    const std::uintmax_t limit = 2000;
    SimAnalytics sdk(dir.Path(), 8, limit);
    sdk.Activate({"key", false});
    const auto current = dir / SimAnalytics::kLogFileName;
    const auto previous = dir / SimAnalytics::kPreviousLogFileName;
    int written = 0;
    // Enough lines for several rotations.
    for (; written < 200; ++written) sdk.ReportEvent("event", R"({"n":)" + std::to_string(written) + "}");
    ASSERT_TRUE(std::filesystem::exists(previous));
    // Each file stays within the limit plus the one line that crossed it.
    EXPECT_LT(std::filesystem::file_size(current), limit + 200);
    EXPECT_LT(std::filesystem::file_size(previous), limit + 200);
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.2.jsonl"));
    // Nothing between the two files is lost: the previous file ends where the current one starts.
    const auto old = Lines(previous), now = Lines(current);
    ASSERT_FALSE(old.empty());
    ASSERT_FALSE(now.empty());
    const auto number = [](const std::string& line) {
        const auto at = line.find("\"n\":");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 4));
    };
    EXPECT_EQ(number(old.back()) + 1, number(now.front()));
    EXPECT_EQ(number(now.back()), written - 1);
}

}  // namespace
