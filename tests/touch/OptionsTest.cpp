#include <gtest/gtest.h>

#include <cmath>

#include "game/play/PlayScript.h"
#include "platform/app/CommandLine.h"

using Game::PlayCommand;
using Game::PlayScript;

TEST(ScreenOption, ReadsWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    const Case cases[] = {{"1920x1080", true, 1920, 1080}, {"2400X1080", true, 2400, 1080}, {"16x16", true, 16, 16},
                          {"15x100", false, 0, 0},         {"1920", false, 0, 0},           {"x1080", false, 0, 0},
                          {"1920x", false, 0, 0},          {"-1x5", false, 0, 0},           {"1920x1080x3", false, 0, 0},
                          {"99999x100", false, 0, 0},      {"", false, 0, 0},               {"12a4x100", false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(platform::ParseScreenSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.text;
            EXPECT_EQ(h, c.h) << c.text;
        }
    }
}

TEST(ScreenOption, CommandLineTakesScreenAndGles) {
    const char* argv[] = {"crumple", "--screen", "2400x1080", "--gles", "--mobile"};
    auto r = platform::ParseCommandLine(5, argv);
    ASSERT_EQ(r.kind, platform::ParseResult::Kind::Run);
    EXPECT_EQ(r.options.screenWidth, 2400);
    EXPECT_EQ(r.options.screenHeight, 1080);
    EXPECT_TRUE(r.options.gles);
    EXPECT_TRUE(r.options.mobile);
    const char* bad[] = {"crumple", "--screen", "big"};
    auto b = platform::ParseCommandLine(3, bad);
    EXPECT_EQ(b.kind, platform::ParseResult::Kind::Exit);
    EXPECT_EQ(b.exitCode, 2);
}

TEST(TouchCommands, ParseTouchSlideAndTilt) {
    std::string error;
    auto s = PlayScript::Parse("touch Throttle down\ntouch \"Hand Brake\" up\nslide Throttle Brake\n"
                               "slide \"Hand Brake\" Boost\ntilt -12.5\n",
                               "t.play", &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->commands.size(), 5u);
    EXPECT_EQ(s->commands[0].kind, PlayCommand::Kind::Touch);
    EXPECT_EQ(s->commands[0].argument, "Throttle");
    EXPECT_TRUE(s->commands[0].on);
    EXPECT_EQ(s->commands[1].argument, "Hand Brake");
    EXPECT_FALSE(s->commands[1].on);
    EXPECT_EQ(s->commands[2].kind, PlayCommand::Kind::Slide);
    EXPECT_EQ(s->commands[2].argument, "Throttle");
    EXPECT_EQ(s->commands[2].target, "Brake");
    EXPECT_EQ(s->commands[3].argument, "Hand Brake");
    EXPECT_EQ(s->commands[3].target, "Boost");
    EXPECT_EQ(s->commands[4].kind, PlayCommand::Kind::Tilt);
    EXPECT_FLOAT_EQ(s->commands[4].degrees, -12.5f);
}

namespace {

// The one command a line parses to; a failure names the line and why.
PlayCommand One(const char* line) {
    std::string error;
    auto s = PlayScript::Parse(line, "t.play", &error);
    EXPECT_TRUE(s && s->commands.size() == 1) << line << ": " << error;
    return s && s->commands.size() == 1 ? s->commands[0] : PlayCommand{};
}

}  // namespace

TEST(TouchCommands, ParseSwipeArc) {
    struct Case {
        const char* line;
        const char* name;
        float degrees, seconds;
    };
    const Case cases[] = {{"swipe-arc SteeringWheel 90", "SteeringWheel", 90, PlayScript::DefaultSwipe},
                          {"swipe-arc SteeringWheel -45.5 1.5", "SteeringWheel", -45.5f, 1.5f},
                          {"swipe-arc \"Steering wheel 2\" 720 0.1", "Steering wheel 2", 720, 0.1f}};
    for (const Case& c : cases) {
        const PlayCommand p = One(c.line);
        EXPECT_EQ(p.kind, PlayCommand::Kind::SwipeArc) << c.line;
        EXPECT_EQ(p.argument, c.name) << c.line;
        EXPECT_FLOAT_EQ(p.degrees, c.degrees) << c.line;
        EXPECT_FLOAT_EQ(p.seconds, c.seconds) << c.line;
    }
}

TEST(TouchCommands, ParseTheWaitsForTheCar) {
    using Q = PlayCommand::CarQuantity;
    using C = PlayCommand::Compare;
    struct Case {
        const char* line;
        Q quantity;
        C compare;
        float amount, seconds;
    };
    const Case cases[] = {{"until-speed 40", Q::Speed, C::GreaterOrEqual, 40, PlayScript::DefaultLimit},
                          {"until-speed 0 5", Q::Speed, C::GreaterOrEqual, 0, 5},
                          {"until-distance 120.5 20", Q::Distance, C::GreaterOrEqual, 120.5f, 20},
                          {"until-car x < -1.5", Q::X, C::Less, -1.5f, PlayScript::DefaultLimit},
                          {"until-car heading >= 0 3", Q::Heading, C::GreaterOrEqual, 0, 3},
                          {"until-car speed <= 10 8", Q::Speed, C::LessOrEqual, 10, 8},
                          {"until-car distance > 200", Q::Distance, C::Greater, 200, PlayScript::DefaultLimit}};
    for (const Case& c : cases) {
        const PlayCommand p = One(c.line);
        EXPECT_EQ(p.kind, PlayCommand::Kind::UntilCar) << c.line;
        EXPECT_EQ(p.quantity, c.quantity) << c.line;
        EXPECT_EQ(p.compare, c.compare) << c.line;
        EXPECT_FLOAT_EQ(p.amount, c.amount) << c.line;
        EXPECT_FLOAT_EQ(p.seconds, c.seconds) << c.line;
    }
}

TEST(TouchCommands, TheCarsConditionHoldsAsItsComparisonSays) {
    struct Case {
        const char* line;
        float value;
        bool holds;
    };
    const Case cases[] = {{"until-car x < -1.5", -1.6f, true},   {"until-car x < -1.5", -1.5f, false},
                          {"until-car x <= -1.5", -1.5f, true},  {"until-car heading > 0", 0.0f, false},
                          {"until-car heading > 0", 0.1f, true}, {"until-speed 40", 40.0f, true},
                          {"until-speed 40", 39.9f, false},      {"until-speed 0", std::nanf(""), false},
                          {"until-car x < 5", -INFINITY, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlayScript::Holds(One(c.line), c.value), c.holds) << c.line << " at " << c.value;
    }
}

TEST(TouchCommands, MalformedLinesSayWhy) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {{"touch Throttle", "touch takes a control's name and down or up"},
                          {"touch down", "touch takes a control's name and down or up"},
                          {"slide Throttle", "slide takes two control names"},
                          {"tilt", "tilt takes the roll in degrees"},
                          {"tilt 91", "tilt takes the roll in degrees"},
                          {"tilt left", "tilt takes the roll in degrees"},
                          {"tilt nan", "tilt takes the roll in degrees"},
                          {"swipe-arc SteeringWheel", "swipe-arc takes a control's name, the degrees"},
                          {"swipe-arc 90", "swipe-arc takes a control's name, the degrees"},
                          {"swipe-arc SteeringWheel 0", "swipe-arc takes a control's name, the degrees"},
                          {"swipe-arc SteeringWheel 721", "swipe-arc takes a control's name, the degrees"},
                          {"swipe-arc SteeringWheel left", "swipe-arc takes a control's name, the degrees"},
                          {"swipe-arc SteeringWheel 90 0", "a swipe takes more than 0 and at most 60 seconds"},
                          {"swipe-arc SteeringWheel 90 1 2", "swipe-arc takes a control's name, the degrees"},
                          {"swipe-arc \"SteeringWheel 90", "the quote is not closed"},
                          {"until-car", "until-car takes speed, distance, x or heading"},
                          {"until-car speed 40", "until-car takes speed, distance, x or heading"},
                          {"until-car gear > 2", "until-car takes speed, distance, x or heading"},
                          {"until-car x => 2", "until-car takes speed, distance, x or heading"},
                          {"until-car speed > -1", "until-car takes speed, distance, x or heading"},
                          {"until-car x > left", "until-car takes speed, distance, x or heading"},
                          {"until-car x > 1 2 3", "until-car takes speed, distance, x or heading"},
                          {"until-car x > 1 0", "the time limit must be more than 0 seconds"},
                          {"until-speed", "until-speed takes the speed in km/h"},
                          {"until-speed -5", "until-speed takes the speed in km/h"},
                          {"until-speed fast", "until-speed takes the speed in km/h"},
                          {"until-speed 40 soon", "'soon' is not a number of seconds"},
                          {"until-distance 100 0", "the time limit must be more than 0 seconds"},
                          {"until-distance", "until-distance takes the metres down the track"},
                          {"until-distance 1 2 3", "until-distance takes the metres down the track"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PlayScript::Parse(c.line, "t.play", &error)) << c.line;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << ": " << error;
        EXPECT_EQ(error.rfind("t.play:1: ", 0), 0u) << error;
    }
}
