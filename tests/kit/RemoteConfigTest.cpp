#include "kit/remote/RemoteConfig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"

using platform::LogCapture;
using platform::LogLevel;
using RuvuveroderadUra::Remote::RemoteConfig;

namespace {
class RemoteConfigTest : public testing::Test {
protected:
    // Flags, caches and the loaded state outlive a test object, so they are cleared on both sides:
    // nothing leaks in from an earlier test or out to a later one.
    void SetUp() override { RemoteConfig::ResetForTesting(); }
    void TearDown() override { RemoteConfig::ResetForTesting(); }
};
}  // namespace

TEST_F(RemoteConfigTest, BeforeInitDefaultsAreSilent) {
    RemoteConfig::SetFlag("spawn_bots", "0");
    LogCapture log;
    EXPECT_FALSE(RemoteConfig::IsLoaded());
    // The stored 0 and the default 1 differ, so the result shows which one the read used.
    EXPECT_EQ(RemoteConfig::GetInt("spawn_bots", 1), 1);
    EXPECT_EQ(RemoteConfig::GetFloat("spawn_bots", 2.5f), 2.5f);
    EXPECT_EQ(RemoteConfig::GetString("spawn_bots", "d"), "d");
    EXPECT_TRUE(log.Entries().empty());
    // Nothing was cached before Init: the real value shows afterwards.
    RemoteConfig::Init();
    EXPECT_EQ(RemoteConfig::GetInt("spawn_bots", 1), 0);
}

// A missing flag read every frame (the wheels' grip is) is told once per key
// and run, in every typed read, and each key on its own.
TEST_F(RemoteConfigTest, MissingFlagWarnsOncePerKey) {
    RemoteConfig::Init();
    LogCapture log;
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(RemoteConfig::GetInt("spawn_bots", 1), 1);
        EXPECT_EQ(RemoteConfig::GetFloat("wheels_stiffness", 1.0f), 1.0f);
        EXPECT_EQ(RemoteConfig::GetString("spawn_bots", "x"), "x");
    }
    ASSERT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(log.Entries()[0].message, "Flag not found, key: spawn_bots");
    EXPECT_EQ(log.Entries()[1].message, "Flag not found, key: wheels_stiffness");

    // A flag that arrives later is read, and its value cached, without a word.
    log.Clear();
    RemoteConfig::SetFlag("spawn_bots", "0");
    EXPECT_EQ(RemoteConfig::GetInt("spawn_bots", 1), 0);
    EXPECT_TRUE(log.Entries().empty());
    // A fresh run tells again.
    RemoteConfig::ResetForTesting();
    RemoteConfig::Init();
    EXPECT_EQ(RemoteConfig::GetInt("spawn_bots", 1), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(RemoteConfigTest, UnparsableValuesWarnAndAreNotCached) {
    RemoteConfig::SetFlag("f", "2.5");
    RemoteConfig::Init();
    LogCapture log;
    EXPECT_EQ(RemoteConfig::GetInt("f", 4), 4);
    // The default changes from 4 to 5 on purpose: had the first failure been cached, this read
    // would return 4.
    EXPECT_EQ(RemoteConfig::GetInt("f", 5), 5);
    ASSERT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(log.Entries()[0].message, "Flag value is not an integer, key: f");
    log.Clear();
    // The same text that failed as an integer parses as a float, so a failed read leaves the key
    // usable for other types.
    EXPECT_EQ(RemoteConfig::GetFloat("f", 0.0f), 2.5f);
    EXPECT_TRUE(log.Entries().empty());

    RemoteConfig::SetFlag("word", "abc");
    EXPECT_EQ(RemoteConfig::GetFloat("word", 1.0f), 1.0f);
    EXPECT_TRUE(log.Contains("Flag value is not a float, key: word", LogLevel::Warning));
}

TEST_F(RemoteConfigTest, ParsedValuesAreCachedPerType) {
    RemoteConfig::SetFlag("k", " 7 ");
    RemoteConfig::Init();
    EXPECT_EQ(RemoteConfig::GetInt("k", 0), 7);
    EXPECT_EQ(RemoteConfig::GetString("k", ""), " 7 ");
    // A later change of the raw text does not reach the caches.
    RemoteConfig::SetFlag("k", "8");
    EXPECT_EQ(RemoteConfig::GetInt("k", 0), 7);
    EXPECT_EQ(RemoteConfig::GetString("k", ""), " 7 ");
    // This is the first float read of the key, so no float is cached yet and the current text "8"
    // is parsed, while the integer stays 7.
    EXPECT_EQ(RemoteConfig::GetFloat("k", 0.0f), 8.0f);
}

TEST_F(RemoteConfigTest, RawFlagsDump) {
    EXPECT_EQ(RemoteConfig::GetRawFlags(), "Dictionary is empty.");
    RemoteConfig::SetFlag("b", "1");
    RemoteConfig::SetFlag("a", "x y");
    // Entries come out in the order they were set, b before a, with a separator between them and
    // none after the last.
    EXPECT_EQ(RemoteConfig::GetRawFlags(), "b: 1,\na: x y");
}

TEST(RemoteConfigParse, Integers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Blanks around the number are accepted, but not inside it, and one sign at most. Values one
    // past either int limit fail instead of wrapping. The lower limit is written as -2147483647 -
    // 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"7", true, 7},           {" 7 ", true, 7},         {"\t-12\n", true, -12},
        {"+3", true, 3},          {"007", true, 7},         {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},             {"2147483648", false, 0},
        {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
        {"2.5", false, 0},        {"1e3", false, 0},        {"1,000", false, 0},
        {"", false, 0},           {" ", false, 0},          {"-", false, 0},
        {"+-1", false, 0},        {"1 2", false, 0},        {"abc", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        // No case expects -999, so a parser that reports success without writing its result fails
        // below.
        int out = -999;
        EXPECT_EQ(RuvuveroderadUra::Remote::detail::ParseInt(c.text, out), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

TEST(RemoteConfigParse, Floats) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Too small and too large are treated differently: 1e-400 succeeds as 0, while 1e39 fails
    // because it exceeds the float range of about 3.4e38. A digit is needed on at least one side
    // of the point and after an exponent mark.
    const Case cases[] = {
        {"2.5", true, 2.5f},  {"1e3", true, 1000.0f}, {" -0.25 ", true, -0.25f}, {"+1E-2", true, 0.01f},
        {".5", true, 0.5f},   {"5.", true, 5.0f},     {"7", true, 7.0f},         {"1e-400", true, 0.0f},
        {"0.0000", true, 0.0f},
        {"1e39", false, 0},   {"1e400", false, 0},    {"1,5", false, 0},         {"1,000.5", false, 0},
        {"nan", false, 0},    {"inf", false, 0},      {"Infinity", false, 0},    {"", false, 0},
        {".", false, 0},      {"e5", false, 0},       {"1e", false, 0},          {"1e+", false, 0},
        {"--1", false, 0},    {"0x1p3", false, 0},    {"1.2.3", false, 0},
    };
    for (const auto& c : cases) {
        float out = -999.0f;
        EXPECT_EQ(RuvuveroderadUra::Remote::detail::ParseFloat(c.text, out), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_FLOAT_EQ(out, c.value) << c.text;
        }
    }
}
