// The kit's clock and its focus source: sampled at Init, advanced by real
// seconds, sampled again when focus returns (after a sleep), never backwards.
#include "kit/ServerTime.h"

#include <gtest/gtest.h>

#include "StandInTestKit.h"
#include "kit/BackgroundChecker.h"
#include "kit/Platform.h"
#include "kit/SkipSplash.h"
#include "kit/Startup.h"

using namespace RuvuveroderadUra;
using namespace std::chrono;
using platform::LogCapture;

namespace {

class ServerTimeTest : public standin_test::StandInTest {
protected:
    ServerTime::TimePoint device = sys_days{year{2027} / 1 / 4} + hours{8};
    double real = 100.0;  // seconds since start
    const ServerTime::TimePoint t0 = device;

    ServerTimeTest() {
        ServerTime::ResetForTesting();
        ServerTime::SetClockForTesting([this] { return device; }, [this] { return real; });
        Platform::SetForcedType(Platform::PlatformType::MOBILE);
    }
    ~ServerTimeTest() override {
        ServerTime::ResetForTesting();
        Platform::SetForcedType(std::nullopt);
    }

    // The device runs on, with the application awake.
    void Pass(double seconds) {
        real += seconds;
        device += duration_cast<system_clock::duration>(duration<double>(seconds));
    }
    double SinceStart() { return duration<double>(*ServerTime::GetServerTime() - t0).count(); }
};

TEST_F(ServerTimeTest, NothingBeforeInitAndNothingWithoutABackgroundChecker) {
    {
        LogCapture log;
        EXPECT_EQ(ServerTime::GetServerTime(), std::nullopt);
        EXPECT_TRUE(log.Contains("ServerTime is not initialised"));
    }
    LogCapture log;
    ServerTime::Init(nullptr);
    EXPECT_TRUE(log.Contains("without a background checker"));
    EXPECT_FALSE(ServerTime::IsInitialized());
}

TEST_F(ServerTimeTest, FollowsRealSecondsAndResamplesWhenFocusReturns) {
    BackgroundChecker& checker = BackgroundChecker::Ensure();
    ServerTime::Init(&checker);
    Pass(30);
    EXPECT_NEAR(SinceStart(), 30.0, 1e-3);

    struct Case {
        const char* name;
        double realSeconds;    // what the real-time clock counted meanwhile
        double deviceSeconds;  // what the device clock moved
        bool pause;            // paused and resumed rather than unfocused
        double expected;       // game clock moved by
    };
    const Case cases[] = {
        // Asleep: the real-time clock stood still; the device clock did not.
        {"sleep across a minute", 0.0, 100.0, false, 100.0},
        {"sleep, resumed from pause", 0.0, 50.0, true, 50.0},
        {"clock set forward", 0.0, 600.0, false, 600.0},
        // Set back an hour while away: the clock keeps its time and runs on.
        {"clock set back", 5.0, -3600.0, false, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = SinceStart();
        if (c.pause) checker.OnApplicationPause(true);
        else checker.OnApplicationFocus(false);
        EXPECT_TRUE(checker.canvas->ActiveSelf()) << "the cover is up while away";
        real += c.realSeconds;
        device += duration_cast<system_clock::duration>(duration<double>(c.deviceSeconds));
        if (c.pause) checker.OnApplicationPause(false);
        else checker.OnApplicationFocus(true);
        EXPECT_FALSE(checker.canvas->ActiveSelf());
        EXPECT_NEAR(SinceStart() - before, c.expected, 1e-3);
    }
}

TEST_F(ServerTimeTest, ASecondInitChangesNothing) {
    BackgroundChecker& checker = BackgroundChecker::Ensure();
    ServerTime::Init(&checker);
    Pass(10);
    device += hours{5};
    LogCapture log;
    ServerTime::Init(&checker);
    EXPECT_TRUE(log.Contains("ServerTime is already initialised"));
    EXPECT_NEAR(SinceStart(), 10.0, 1e-3);
}

TEST_F(ServerTimeTest, OneBackgroundCheckerAndAManualCover) {
    BackgroundChecker& first = BackgroundChecker::Ensure();
    EXPECT_EQ(&BackgroundChecker::Ensure(), &first);
    auto& other = platform::GameObject::Create("Second checker");
    LogCapture log;
    other.AddComponent<BackgroundChecker>();
    EXPECT_TRUE(log.Contains("Another background checker found. Destroying this checker"));
    Frame();
    EXPECT_EQ(BackgroundChecker::Instance(), &first);

    first.ManualShowCanvas();
    first.OnApplicationFocus(true);
    EXPECT_TRUE(first.canvas->ActiveSelf()) << "manual: focus does not hide it";
    first.ManualHideCanvas();
    EXPECT_FALSE(first.canvas->ActiveSelf());
    first.OnApplicationFocus(false);
    EXPECT_TRUE(first.canvas->ActiveSelf());
}

TEST_F(ServerTimeTest, ADesktopWindowWithoutTheFocusIsNotCoveredButStillResamples) {
    Platform::SetForcedType(Platform::PlatformType::DESKTOP);
    BackgroundChecker& checker = BackgroundChecker::Ensure();
    ServerTime::Init(&checker);
    checker.OnApplicationFocus(false);
    EXPECT_FALSE(checker.canvas->ActiveSelf()) << "still on screen and playing";
    device += seconds{100};
    checker.OnApplicationFocus(true);
    EXPECT_NEAR(SinceStart(), 100.0, 1e-3);
    checker.OnApplicationPause(true);
    EXPECT_TRUE(checker.canvas->ActiveSelf()) << "paused: in the background";
    checker.OnApplicationPause(false);
    EXPECT_FALSE(checker.canvas->ActiveSelf());
}

TEST(ServerTimeTextTest, RoundTripAndEarlierForms) {
    const auto t = sys_days{year{2027} / 1 / 4} + hours{20} + minutes{5} + seconds{9} + milliseconds{250};
    EXPECT_EQ(ServerTime::ToText(t), "2027-01-04T20:05:09.250Z");
    EXPECT_EQ(ServerTime::Parse(ServerTime::ToText(t)), t);
    const auto whole = sys_days{year{2027} / 1 / 4} + hours{20} + minutes{5} + seconds{9};
    struct Case {
        const char* text;
        std::optional<ServerTime::TimePoint> value;
    };
    const Case cases[] = {
        {"1/4/2027 8:05:09 PM", whole},
        {"01/04/2027 20:05:09", whole},
        {"1/4/2027 12:00:00 AM", sys_days{year{2027} / 1 / 4}},
        {"2027-01-04T20:05:09Z", whole},
        {"2027-02-30T20:05:09Z", std::nullopt},
        {"13/4/2027 8:05:09 PM", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerTime::Parse(c.text), c.value) << c.text;
}

TEST(SkipSplashTest, RunsBeforeTheSplash) {
    SkipSplash::ResetForTesting();
    std::vector<std::string> before;
    RegisterStartupHooks([&](StartupPhase phase, std::string name, std::function<void()> fn) {
        if (phase == StartupPhase::BeforeSplash) {
            before.push_back(name);
            fn();
        }
    });
    EXPECT_EQ(before, std::vector<std::string>{"SkipSplash.BeforeSplashScreen"});
    EXPECT_TRUE(SkipSplash::Requested());
}

}  // namespace
