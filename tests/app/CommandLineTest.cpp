#include <gtest/gtest.h>

#include "platform/app/CommandLine.h"

using namespace platform;

namespace {

// Takes the list by value because it inserts the program name in front, the argv[0] slot. Output
// is captured and dropped so that usage and error text stays out of the test log.
ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "crumple");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ParseResult r = ParseCommandLine(static_cast<int>(args.size()), args.data());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return r;
}

TEST(CommandLine, ReadsEveryOption) {
    auto r = Parse({"--headless", "--frames", "12", "--seed", "7", "--data-dir", "/tmp/d", "--scene", "Garage",
                    "--mobile", "--frame-time", "0.02", "--log-level", "warning"});
    ASSERT_EQ(r.kind, ParseResult::Kind::Run);
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_EQ(r.options.seed.value_or(0), 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.scene, "Garage");
    EXPECT_TRUE(r.options.mobile);
    EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
    EXPECT_EQ(r.options.logLevel, "warning");
}

TEST(CommandLine, DefaultsWithNoArguments) {
    auto r = Parse({});
    ASSERT_EQ(r.kind, ParseResult::Kind::Run);
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.frames, -1);
    EXPECT_FALSE(r.options.seed.has_value());
}

TEST(CommandLine, ToolsRunHeadless) {
    // Naming a tool turns headless on without --headless being given; --level alone does not.
    EXPECT_TRUE(Parse({"--car-test", "all"}).options.headless);
    EXPECT_TRUE(Parse({"--crash-test", "Van", "--json"}).options.headless);
    EXPECT_FALSE(Parse({"--level", "1-1"}).options.headless);
}

TEST(CommandLine, HelpAndBadUsageExit) {
    struct Case {
        std::vector<const char*> args;
        int code;
    };
    const Case cases[] = {
        {{"--help"}, 0},
        {{"--frames", "zero"}, 2},
        {{"--frames", "0"}, 2},
        {{"--bogus"}, 2},
        {{"--log-level", "loud"}, 2},
        {{"--frame-time", "5"}, 2},
        // A frame so short that a run's frame count no longer fits.
        {{"--frame-time", "1e-30"}, 2},
        // More than a day of game time (and a float-to-int overflow further on).
        {{"--seconds", "1e30"}, 2},
        {{"--seconds", "86401"}, 2},
        {{"--seconds", "nan"}, 2},
        // The random state is 32 bits.
        {{"--seed", "4294967296"}, 2},
        {{"--seed", "-1"}, 2},
        // An empty value is never the default: it would start something else.
        {{"--car-test", ""}, 2},
        {{"--crash-test", ""}, 2},
        {{"--data-dir", ""}, 2},
        {{"--content-dir", ""}, 2},
        {{"--level", ""}, 2},
        {{"--report", ""}, 2},
        {{"--scene", ""}, 2},
        {{"--play", ""}, 2},
        {{"--screenshot", ""}, 2},
    };
    for (const auto& c : cases) {
        auto r = Parse(c.args);
        const std::string what = std::string(c.args[0]) + (c.args.size() > 1 ? std::string(" '") + c.args[1] + "'" : "");
        EXPECT_EQ(r.kind, ParseResult::Kind::Exit) << what;
        EXPECT_EQ(r.exitCode, c.code) << what;
    }
}

TEST(CommandLine, LimitsThemselvesAreAccepted) {
    auto r = Parse({"--seed", "4294967295", "--seconds", "86400", "--frame-time", "0"});
    ASSERT_EQ(r.kind, ParseResult::Kind::Run);
    EXPECT_EQ(r.options.seed.value_or(0), 4294967295u);
    EXPECT_FLOAT_EQ(r.options.seconds, 86400.0f);
    EXPECT_FLOAT_EQ(r.options.frameTime, 0.0f);
    EXPECT_EQ(Parse({"--seed", "0", "--frame-time", "0.0001"}).kind, ParseResult::Kind::Run);
}

}  // namespace
