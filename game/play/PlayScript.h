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
    enum class Kind {
        Wait, UntilScene, Tap, UntilTap, Key, Autopilot, ExpectText, Screenshot, OpenLevel, Touch, Slide, Tilt,
        SwipeArc, UntilCar
    };
    // What until-car watches of the player's car, and how it compares.
    enum class CarQuantity { Speed, Distance, X, Heading };
    enum class Compare { Less, LessOrEqual, Greater, GreaterOrEqual };
    Kind kind = Kind::Wait;
    int line = 0;          // one-based
    std::string text;      // the command as written, without comment and outer spaces
    std::string argument;  // scene, element, key name, text or file
    float seconds = 0.0f;  // wait, swipe-arc: how long; until-*: the limit
    bool on = false;       // key down / autopilot on
    platform::KeyCode key = platform::KeyCode::None;
    int modeId = 0;        // open-level: zero-based mode
    int levelNumber = 0;   // open-level: one-based level
    std::string target;    // slide: the element the finger ends on
    float degrees = 0.0f;  // tilt: the device's roll, right positive; swipe-arc: the turn, clockwise positive
    // until-car (and its short forms until-speed, until-distance): the quantity, the
    // comparison and the value (km/h; metres down the track; metres right; degrees right).
    CarQuantity quantity = CarQuantity::Speed;
    Compare compare = Compare::GreaterOrEqual;
    float amount = 0.0f;
};

class PlayScript {
public:
    static constexpr float DefaultLimit = 60.0f;  // seconds an until-* waits unless told
    static constexpr float DefaultSwipe = 0.25f;  // seconds a swipe-arc takes unless told

    std::string path;
    std::vector<PlayCommand> commands;

    // Nullopt with "FILE:LINE: the line: why" (or "FILE: why") in *error.
    static std::optional<PlayScript> Load(const std::string& path, std::string* error);
    static std::optional<PlayScript> Parse(std::string_view text, const std::string& path, std::string* error);

    bool Has(PlayCommand::Kind kind) const;
    // Whether `value` meets the command's comparison (a NaN never does).
    static bool Holds(const PlayCommand& command, float value);
    static const char* Name(PlayCommand::CarQuantity quantity);
    // "FILE:LINE: the line: why", the form every failure is reported in.
    std::string Where(const PlayCommand& command, std::string_view why) const;
};

}  // namespace Game
