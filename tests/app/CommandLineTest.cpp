/*
 * Feeds argument lists to ParseCommandLine and checks the ParseResult. A good line gives kind Run
 * with the options filled in, while help or bad usage gives kind Exit with an exit code.
 */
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
    // Help was asked for, so it exits with 0; bad usage gives 2. Zero frames is refused, although
    // the default of -1 is allowed.
    const Case cases[] = {
        {{"--help"}, 0},
        {{"--frames", "zero"}, 2},
        {{"--frames", "0"}, 2},
        {{"--bogus"}, 2},
        {{"--log-level", "loud"}, 2},
        {{"--frame-time", "5"}, 2},
    };
    for (const auto& c : cases) {
        auto r = Parse(c.args);
        EXPECT_EQ(r.kind, ParseResult::Kind::Exit) << c.args[0];
        EXPECT_EQ(r.exitCode, c.code) << c.args[0];
    }
}

}  // namespace
