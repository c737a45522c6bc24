#include <gtest/gtest.h>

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
                          {"tilt nan", "tilt takes the roll in degrees"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PlayScript::Parse(c.line, "t.play", &error)) << c.line;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << ": " << error;
        EXPECT_EQ(error.rfind("t.play:1: ", 0), 0u) << error;
    }
}
