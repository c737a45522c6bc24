// Reading a play script: what each line means, and the line-numbered reason
// a bad one gives before anything runs.
#include <gtest/gtest.h>

#include <fstream>

#include "game/play/PlayScript.h"
#include "tests/storage/TempDir.h"

using namespace Game;
using K = PlayCommand::Kind;
using platform::KeyCode;

namespace {

PlayCommand One(const std::string& line) {
    std::string error;
    auto script = PlayScript::Parse(line, "s.play", &error);
    EXPECT_TRUE(script) << line << ": " << error;
    if (!script || script->commands.size() != 1) {
        ADD_FAILURE() << line << ": not one command";
        return {};
    }
    return script->commands[0];
}

TEST(PlayScriptTest, EachCommandReadsItsArguments) {
    struct Case {
        const char* line;
        K kind;
        const char* argument;
        float seconds;
        bool on;
    } cases[] = {
        {"wait 2.5", K::Wait, "", 2.5f, false},
        {"wait 0", K::Wait, "", 0.0f, false},
        {"until-scene Level_1_1", K::UntilScene, "Level_1_1", 60.0f, false},
        {"until-scene StartScreen 10", K::UntilScene, "StartScreen", 10.0f, false},
        {"tap DoubleReward", K::Tap, "DoubleReward", 0.0f, false},
        // A tap waits for nothing: a number ends the name.
        {"tap Level 1-2", K::Tap, "Level 1-2", 0.0f, false},
        {"tap Car 5", K::Tap, "Car 5", 0.0f, false},
        {"until-tap Take 30", K::UntilTap, "Take", 30.0f, false},
        // A trailing number is the limit; quotes keep it in the name.
        {"until-tap Level 5", K::UntilTap, "Level", 5.0f, false},
        {"until-tap \"Level 5\"", K::UntilTap, "Level 5", 60.0f, false},
        {"until-tap \"Level 5\" 20", K::UntilTap, "Level 5", 20.0f, false},
        {"until-tap Take", K::UntilTap, "Take", 60.0f, false},
        {"key Up down", K::Key, "Up", 0.0f, true},
        {"key Left Shift up", K::Key, "Left Shift", 0.0f, false},
        {"autopilot on", K::Autopilot, "", 0.0f, true},
        {"autopilot off", K::Autopilot, "", 0.0f, false},
        {"expect-text 1 250", K::ExpectText, "1 250", 0.0f, false},
        {"expect-text \"#1 \"", K::ExpectText, "#1 ", 0.0f, false},
        {"screenshot out/win.png", K::Screenshot, "out/win.png", 0.0f, false},
        {"  tap   Garage   # back to the garage", K::Tap, "Garage", 0.0f, false},
        {"tap Garage\r", K::Tap, "Garage", 0.0f, false},
    };
    for (const Case& c : cases) {
        const PlayCommand cmd = One(c.line);
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.argument, c.argument) << c.line;
        EXPECT_FLOAT_EQ(cmd.seconds, c.seconds) << c.line;
        EXPECT_EQ(cmd.on, c.on) << c.line;
    }
    EXPECT_EQ(One("key Left Shift up").key, KeyCode::LeftShift);
    EXPECT_EQ(One("key R down").key, KeyCode::R);
    const PlayCommand level = One("open-level 3-1");
    EXPECT_EQ(level.kind, K::OpenLevel);
    EXPECT_EQ(level.modeId, 2);
    EXPECT_EQ(level.levelNumber, 1);
}

TEST(PlayScriptTest, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
    std::string error;
    auto script = PlayScript::Parse("# a run\n\nwait 1\n   \n  # note\ntap Take # the reward\n", "s.play", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 2u);
    EXPECT_EQ(script->commands[0].line, 3);
    EXPECT_EQ(script->commands[1].line, 6);
    EXPECT_EQ(script->commands[1].text, "tap Take");
    EXPECT_EQ(script->Where(script->commands[1], "no such button"), "s.play:6: tap Take: no such button");
    EXPECT_TRUE(script->Has(K::Tap));
    EXPECT_FALSE(script->Has(K::Screenshot));
}

TEST(PlayScriptTest, BadLinesNameTheFileTheLineAndWhy) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"wait", "wait takes a number of seconds"},
        {"wait soon", "wait takes a number of seconds"},
        {"wait 1 2", "wait takes a number of seconds"},
        {"wait 1s", "wait takes a number of seconds"},
        {"wait nan", "wait takes a number of seconds"},
        {"wait -1", "a wait cannot be negative"},
        {"until-scene", "a name is missing"},
        {"tap", "a name is missing"},
        {"tap \"\"", "a name is missing"},
        {"until-tap Take 0", "the time limit must be more than 0 seconds"},
        {"until-tap \"Take", "the quote is not closed"},
        {"until-tap \"Take\" soon", "'soon' is not a number of seconds"},
        {"tap \"Take\" 5", "'5' after the name is not understood"},
        {"key Up", "key takes a key name and down or up"},
        {"key Up sideways", "key takes a key name and down or up"},
        {"key Nope down", "no key the game reads is called 'Nope'"},
        {"autopilot", "autopilot takes on or off"},
        {"autopilot maybe", "autopilot takes on or off"},
        {"expect-text", "expect-text needs the text to look for"},
        {"screenshot", "screenshot needs a file name"},
        {"open-level 0-1", "open-level takes MODE-LEVEL"},
        {"open-level first", "open-level takes MODE-LEVEL"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PlayScript::Parse(std::string("wait 1\n") + c.line + "\nwait 2\n", "dir/s.play", &error)) << c.line;
        const std::string head = std::string("dir/s.play:2: ") + c.line + ": ";
        EXPECT_EQ(error.substr(0, head.size()), head) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(PlayScriptTest, LoadReadsAFileAndNamesOneThatIsMissing) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "run.play").string();
    std::ofstream(path) << "wait 1\nautopilot on\n";
    std::string error;
    auto script = PlayScript::Load(path, &error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands.size(), 2u);
    EXPECT_EQ(script->path, path);

    const std::string missing = (dir.Path() / "none.play").string();
    EXPECT_FALSE(PlayScript::Load(missing, &error));
    EXPECT_EQ(error, missing + ": the script cannot be read");
}

}  // namespace
