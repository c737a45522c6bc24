#pragma once
// A script for the scripted player: one command a line, `#` starts a
// comment. Read whole before the game starts, so a bad line stops the run
// before anything happens.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace Game {

struct PlayCommand {
    enum class Kind { Wait, UntilScene, Tap, UntilTap, Key, Autopilot, ExpectText, Screenshot, OpenLevel, Touch, Slide, Tilt };
    Kind kind = Kind::Wait;
    int line = 0;          // one-based
    std::string text;      // the command as written, without comment and outer spaces
    std::string argument;  // scene, element, key name, text or file
    float seconds = 0.0f;  // wait: how long; until-*: the limit
    bool on = false;       // key down / autopilot on
    platform::KeyCode key = platform::KeyCode::None;
    int modeId = 0;        // open-level: zero-based mode
    int levelNumber = 0;   // open-level: one-based level
    std::string target;    // slide: the element the finger ends on
    float degrees = 0.0f;  // tilt: the device's roll, right positive
};

class PlayScript {
public:
    static constexpr float DefaultLimit = 60.0f;  // seconds an until-* waits unless told

    std::string path;
    std::vector<PlayCommand> commands;

    // Nullopt with "FILE:LINE: the line: why" (or "FILE: why") in *error.
    static std::optional<PlayScript> Load(const std::string& path, std::string* error);
    static std::optional<PlayScript> Parse(std::string_view text, const std::string& path, std::string* error);

    bool Has(PlayCommand::Kind kind) const;
    // "FILE:LINE: the line: why", the form every failure is reported in.
    std::string Where(const PlayCommand& command, std::string_view why) const;
};

}  // namespace Game
