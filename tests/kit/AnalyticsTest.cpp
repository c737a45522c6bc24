/*
 * Checks the path of an analytics event from its fields to JSON, through Analytics::ReportEvent,
 * into a simulated SDK and on to a log file of one JSON object per line. AnalyticsActivator is run
 * against stored preferences and the project config to see how it tells a first launch from a
 * later one. Activation comes before delivery: events reported earlier wait in the SDK until
 * Activate is called. Preferences and the SDK log share a temporary folder, so a restart can be
 * imitated by opening both again on the same folder.
 */
#include "kit/Analytics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>

#include "kit/Platform.h"
#include "platform/core/Log.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::Preferences;
using platform::SimAnalytics;
using RuvuveroderadUra::Analytics;
using RuvuveroderadUra::AnalyticsActivator;
using RuvuveroderadUra::AnalyticsFields;
using RuvuveroderadUra::AnalyticsList;
using RuvuveroderadUra::Platform;

namespace {
struct Colour {
    int r;
};
}  // namespace

namespace {
// The encoder has no case of its own for Colour and falls back to this text form. It sits in the
// same namespace as Colour, so argument-dependent lookup can find it from the kit's code.
std::string ToString(const Colour& c) { return "Colour(" + std::to_string(c.r) + ")"; }
}  // namespace

TEST(AnalyticsJson, Encoding) {
    struct Case {
        const char* what;
        AnalyticsFields fields;
        const char* json;
    };
    // Fields keep insertion order, and a repeated key keeps its first place but takes the last
    // value: a=1, b=2, a=3 gives a=3, b=2. A float is widened first, so 0.1f shows the digits of
    // the nearest float. The largest unsigned 64-bit value does not fit a signed 64-bit integer
    // and is written as a string; NaN becomes null.
    const Case cases[] = {
        {"empty map", {}, "{}"},
        {"insertion order", {{"levelNumber", 3}, {"placement", "shop"}}, R"({"levelNumber":3,"placement":"shop"})"},
        {"order is not sorted", {{"z", 1}, {"a", 2}, {"m", 3}}, R"({"z":1,"a":2,"m":3})"},
        {"float widened to 64 bits", {{"f", 0.1f}}, R"({"f":0.10000000149011612})"},
        {"double", {{"d", 0.1}}, R"({"d":0.1})"},
        {"whole float", {{"f", 2.0f}}, R"({"f":2.0})"},
        {"int extremes",
         {{"min32", std::numeric_limits<std::int32_t>::min()}, {"max64", std::numeric_limits<std::int64_t>::max()}},
         R"({"min32":-2147483648,"max64":9223372036854775807})"},
        {"unsigned", {{"u", std::uint32_t{4000000000u}}, {"big", std::numeric_limits<std::uint64_t>::max()}},
         R"({"u":4000000000,"big":"18446744073709551615"})"},
        {"bool and none", {{"t", true}, {"f", false}, {"n", nullptr}}, R"({"t":true,"f":false,"n":null})"},
        {"escaping", {{"s", "quote\" back\\ nl\n tab\t ctl\x01"}}, R"({"s":"quote\" back\\ nl\n tab\t ctl\u0001"})"},
        {"non-ASCII", {{"name", "Жук €"}, {"ключ", 1}}, "{\"name\":\"Жук €\",\"ключ\":1}"},
        {"list of two strings", {{"cars", AnalyticsList{"Van", "Suv"}}}, R"({"cars":["Van","Suv"]})"},
        {"nested map", {{"outer", AnalyticsFields{{"inner", 1}, {"list", AnalyticsList{1, 2.5, nullptr}}}}},
         R"({"outer":{"inner":1,"list":[1,2.5,null]}})"},
        {"enumeration by name", {{"platform", Platform::PlatformType::MOBILE}}, R"({"platform":"MOBILE"})"},
        {"other types by text form", {{"c", Colour{7}}}, R"x({"c":"Colour(7)"})x"},
        {"key added twice keeps its place", {{"a", 1}, {"b", 2}, {"a", 3}}, R"({"a":3,"b":2})"},
        {"NaN is not valid JSON", {{"x", std::numeric_limits<double>::quiet_NaN()}}, R"({"x":null})"},
    };
    for (const auto& c : cases) EXPECT_EQ(Analytics::ToJson(c.fields), c.json) << c.what;
}

namespace {
class AnalyticsTest : public testing::Test {
protected:
    void SetUp() override {
        Preferences::Open(dir_.Path());
        // Install takes over the object and returns a reference to it; sdk_ only points at it and
        // is valid until the next Install.
        sdk_ = &SimAnalytics::Install(std::make_unique<SimAnalytics>(dir_.Path()));
    }
    // Runs before dir_ is destroyed, so neither the SDK nor the preferences still refer to the
    // folder when it goes away.
    void TearDown() override {
        SimAnalytics::Install(nullptr);
        Preferences::UseInMemory();
    }
    // If nothing has been logged and the file does not exist, the stream fails to open and the
    // result is simply empty.
    std::vector<std::string> LogLines() {
        std::ifstream in(dir_ / SimAnalytics::kLogFileName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    testing_support::TempDir dir_;
    SimAnalytics* sdk_ = nullptr;
};
}  // namespace

TEST_F(AnalyticsTest, ReportEventLogsAndReachesTheSdk) {
    // Without activation the events would be held back, and Events() would stay empty.
    sdk_->Activate({"key", false});
    LogCapture log;
    Analytics::ReportEvent("loading:start");
    Analytics::ReportEvent("level:start", {{"levelNumber", 3}, {"placement", "shop"}});
    EXPECT_TRUE(log.Contains("Analytics.ReportEvent(loading:start)", LogLevel::Info));
    EXPECT_TRUE(log.Contains("Analytics.ReportEvent(level:start). Dict:\n{\"levelNumber\":3,\"placement\":\"shop\"}",
                             LogLevel::Info));
    ASSERT_EQ(sdk_->Events().size(), 2u);
    EXPECT_EQ(sdk_->Events()[0].name, "loading:start");
    // An event without fields carries an empty string, not "{}".
    EXPECT_TRUE(sdk_->Events()[0].json.empty());
    const auto& fields = sdk_->Events()[1].fields.AsObject();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].first, "levelNumber");
    EXPECT_EQ(fields[0].second.AsInt(), 3);
    EXPECT_EQ(fields[1].second.AsString(), "shop");

    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    // Lines in the file follow the order of the events, so the second line belongs to level:start.
    auto line = platform::JsonValue::Parse(lines[1]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Find("name")->AsString(), "level:start");
    // The fields are stored as a nested object, not as an escaped string, so they dump back to the
    // same JSON in the same order.
    EXPECT_EQ(line->Find("json")->Dump(), R"({"levelNumber":3,"placement":"shop"})");
    EXPECT_TRUE(line->Find("t")->IsNumber());
}

TEST_F(AnalyticsTest, ActivatorReportsFirstLaunchOnlyOnce) {
    {
        LogCapture log;
        AnalyticsActivator::Activate();
        EXPECT_TRUE(log.Contains("AnalyticsActivator: first launch of the game", LogLevel::Info));
    }
    ASSERT_TRUE(sdk_->Activation());
    EXPECT_FALSE(sdk_->Activation()->firstActivationAsUpdate);
    EXPECT_TRUE(sdk_->Activation()->hasApiKey);  // from the shipped project config
    EXPECT_EQ(Preferences::Shared().GetInt("IsFirstLaunch", 1), 0);
    // Written without a flush: on disk only after the next save.
    EXPECT_FALSE(Preferences(dir_ / Preferences::kFileName).HasKey("IsFirstLaunch"));
    // Without this save the reopened preferences would not contain the flag, and the second launch
    // would look like a first one.
    Preferences::Shared().Save();

    // Imitates a restart: preferences are read again from disk, and a new SDK starts with no
    // activation. sdk_ has to be set again because Install replaced the object it pointed at.
    Preferences::Open(dir_.Path());
    sdk_ = &SimAnalytics::Install(std::make_unique<SimAnalytics>(dir_.Path()));
    LogCapture log;
    AnalyticsActivator::Activate();
    EXPECT_TRUE(log.Contains("AnalyticsActivator: the game has been launched before", LogLevel::Info));
    EXPECT_TRUE(sdk_->Activation()->firstActivationAsUpdate);
}

TEST_F(AnalyticsTest, ActivatorWithoutProjectConfigStillActivates) {
    auto previous = platform::DataAssets::ContentRoot();
    platform::DataAssets::SetContentRoot(dir_ / "no-content");
    LogCapture log;
    AnalyticsActivator::Activate();
    // The content root is global, so it is put back before the checks; a failing ASSERT_TRUE would
    // leave the test body early.
    platform::DataAssets::SetContentRoot(previous);
    EXPECT_TRUE(log.Contains("ProjectConfig", LogLevel::Error));
    ASSERT_TRUE(sdk_->Activation());
    EXPECT_FALSE(sdk_->Activation()->hasApiKey);
}

// An early event is neither lost nor delivered at once. It counts as pending until Activate sends
// it and logs a warning with the number of such events.
TEST_F(AnalyticsTest, EventsBeforeActivationAreHeldAndSentOnActivation) {
    Analytics::ReportEvent("early", {{"n", 1}});
    EXPECT_TRUE(sdk_->Events().empty());
    EXPECT_EQ(sdk_->PendingBeforeActivation(), 1u);
    LogCapture log;
    sdk_->Activate({"k", true});
    EXPECT_TRUE(log.Contains("1 events reported before activation are sent now", LogLevel::Warning));
    ASSERT_EQ(sdk_->Events().size(), 1u);
    EXPECT_EQ(sdk_->Events()[0].name, "early");
}

TEST_F(AnalyticsTest, SdkRejectsBadEvents) {
    sdk_->Activate({"k", false});
    struct Case {
        const char* name;
        const char* json;
    };
    // An empty name, cut-off JSON, and valid JSON that is not an object. They go straight to the
    // SDK because ReportEvent in the kit builds its JSON from fields and could not produce the
    // broken texts.
    for (const Case& c : {Case{"", "{}"}, Case{"bad", "{\"a\":"}, Case{"array", "[1,2]"}}) {
        LogCapture log;
        sdk_->ReportEvent(c.name, c.json);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.json;
    }
    EXPECT_TRUE(sdk_->Events().empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(AnalyticsTest, ScriptedOutcomes) {
    sdk_->Activate({"k", false});
    // Outcomes are queued and used up one per event, in order: the first event is dropped, the
    // second held, and the third finds the queue empty and goes through.
    sdk_->NextOutcome(SimAnalytics::Outcome::Drop);
    sdk_->NextOutcome(SimAnalytics::Outcome::Hold);
    Analytics::ReportEvent("dropped");
    Analytics::ReportEvent("held");
    Analytics::ReportEvent("normal");
    ASSERT_EQ(sdk_->Events().size(), 1u);
    EXPECT_EQ(sdk_->Events()[0].name, "normal");
    EXPECT_EQ(sdk_->HeldCount(), 1u);
    // A held event arrives when it is released, so it comes after "normal" although it was
    // reported earlier. The dropped one never reaches the list or the file.
    sdk_->ReleaseHeld();
    ASSERT_EQ(sdk_->Events().size(), 2u);
    EXPECT_EQ(sdk_->Events()[1].name, "held");
    EXPECT_EQ(LogLines().size(), 2u);
}
