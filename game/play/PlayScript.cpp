#include "game/play/PlayScript.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/scenes/LevelRun.h"
#include "platform/core/Format.h"

namespace Game {

namespace {

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// The line without its comment: `#` at the start or after a space, outside quotes.
std::string_view StripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    }
    return line;
}

std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Seconds: a finite number, nothing after it.
std::optional<float> Seconds(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(v) || v > 1e7) return std::nullopt;
    return static_cast<float>(v);
}

struct Parsed {
    std::optional<PlayCommand> command;
    std::string why;
};

Parsed Fail(std::string why) { return Parsed{std::nullopt, std::move(why)}; }

// NAME, or "NAME" in quotes (spaces and a trailing number kept); then an
// optional limit in seconds when `limit` is given.
bool NameAndLimit(const std::string& rest, std::string& name, float* limit, std::string& why) {
    std::string tail;
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string::npos) {
            why = "the quote is not closed";
            return false;
        }
        name = rest.substr(1, close - 1);
        tail = Trim(std::string_view(rest).substr(close + 1));
    } else {
        auto words = Words(rest);
        if (limit && words.size() >= 2 && Seconds(words.back())) {
            tail = words.back();
            words.pop_back();
        }
        for (std::size_t i = 0; i < words.size(); ++i) name += (i ? " " : "") + words[i];
    }
    if (name.empty()) {
        why = "a name is missing";
        return false;
    }
    if (!tail.empty()) {
        auto s = limit ? Seconds(tail) : std::nullopt;
        if (!s) {
            why = limit ? platform::Format("'{0}' is not a number of seconds", tail)
                        : platform::Format("'{0}' after the name is not understood", tail);
            return false;
        }
        if (!(*s > 0.0f)) {
            why = "the time limit must be more than 0 seconds";
            return false;
        }
        *limit = *s;
    }
    return true;
}

Parsed ParseLine(const std::string& text) {
    using K = PlayCommand::Kind;
    const std::size_t space = text.find_first_of(" \t");
    const std::string verb = text.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : Trim(std::string_view(text).substr(space));
    PlayCommand c;
    c.text = text;
    std::string why;
    if (verb == "wait") {
        c.kind = K::Wait;
        auto s = Words(rest).size() == 1 ? Seconds(rest) : std::nullopt;
        if (!s) return Fail("wait takes a number of seconds");
        if (*s < 0.0f) return Fail("a wait cannot be negative");
        c.seconds = *s;
    } else if (verb == "until-scene" || verb == "tap" || verb == "until-tap") {
        c.kind = verb == "until-scene" ? K::UntilScene : verb == "tap" ? K::Tap : K::UntilTap;
        if (c.kind != K::Tap) c.seconds = PlayScript::DefaultLimit;
        if (!NameAndLimit(rest, c.argument, c.kind == K::Tap ? nullptr : &c.seconds, why)) return Fail(why);
    } else if (verb == "key") {
        c.kind = K::Key;
        auto words = Words(rest);
        if (words.size() < 2 || (words.back() != "down" && words.back() != "up"))
            return Fail("key takes a key name and down or up");
        c.on = words.back() == "down";
        words.pop_back();
        for (std::size_t i = 0; i < words.size(); ++i) c.argument += (i ? " " : "") + words[i];
        c.key = platform::KeyCodeFromSdlName(c.argument);
        if (c.key == platform::KeyCode::None)
            return Fail(platform::Format("no key the game reads is called '{0}' (SDL key names: Up, R, Left Shift...)",
                                         c.argument));
    } else if (verb == "autopilot") {
        c.kind = K::Autopilot;
        if (rest != "on" && rest != "off") return Fail("autopilot takes on or off");
        c.on = rest == "on";
    } else if (verb == "expect-text") {
        c.kind = K::ExpectText;
        if (!NameAndLimit(rest, c.argument, nullptr, why)) return Fail("expect-text needs the text to look for");
    } else if (verb == "screenshot") {
        c.kind = K::Screenshot;
        if (!NameAndLimit(rest, c.argument, nullptr, why)) return Fail("screenshot needs a file name");
    } else if (verb == "open-level") {
        c.kind = K::OpenLevel;
        auto level = ParseLevelArgument(rest);
        if (!level) return Fail("open-level takes MODE-LEVEL, e.g. 3-1");
        c.modeId = level->first;
        c.levelNumber = level->second;
    } else if (verb == "touch") {
        c.kind = K::Touch;
        auto words = Words(rest);
        if (words.size() < 2 || (words.back() != "down" && words.back() != "up"))
            return Fail("touch takes a control's name and down or up");
        c.on = words.back() == "down";
        const std::size_t end = rest.rfind(words.back());
        if (!NameAndLimit(Trim(std::string_view(rest).substr(0, end)), c.argument, nullptr, why)) return Fail(why);
    } else if (verb == "slide") {
        c.kind = K::Slide;
        // Two names: each one word, or quoted.
        std::string first = rest, second;
        if (!rest.empty() && rest.front() == '"') {
            const std::size_t close = rest.find('"', 1);
            if (close == std::string::npos) return Fail("the quote is not closed");
            first = rest.substr(0, close + 1);
            second = Trim(std::string_view(rest).substr(close + 1));
        } else {
            const std::size_t space = rest.find_first_of(" \t");
            if (space != std::string::npos) {
                first = rest.substr(0, space);
                second = Trim(std::string_view(rest).substr(space));
            }
        }
        if (second.empty()) return Fail("slide takes two control names: where the finger is and where it goes");
        if (!NameAndLimit(first, c.argument, nullptr, why) || !NameAndLimit(second, c.target, nullptr, why))
            return Fail(why);
    } else if (verb == "tilt") {
        c.kind = K::Tilt;
        // A plain float: GCC 12 warns of an optional here that it thinks unset.
        float roll = 1000.0f;
        if (Words(rest).size() == 1)
            if (const auto d = Seconds(rest)) roll = *d;
        if (roll < -90.0f || roll > 90.0f) return Fail("tilt takes the roll in degrees, -90 to 90 (right positive)");
        c.degrees = roll;
    } else if (verb == "swipe-arc") {
        c.kind = K::SwipeArc;
        // NAME (one word, or quoted), the turn in degrees, an optional time.
        std::string name = rest, tail;
        if (!rest.empty() && rest.front() == '"') {
            const std::size_t close = rest.find('"', 1);
            if (close == std::string::npos) return Fail("the quote is not closed");
            name = rest.substr(0, close + 1);
            tail = Trim(std::string_view(rest).substr(close + 1));
        } else if (const std::size_t space = rest.find_first_of(" \t"); space != std::string::npos) {
            name = rest.substr(0, space);
            tail = Trim(std::string_view(rest).substr(space));
        }
        const auto numbers = Words(tail);
        const char* usage = "swipe-arc takes a control's name, the degrees to go round it (clockwise positive, "
                            "-720 to 720, not 0) and optionally the seconds it takes";
        if (numbers.empty() || numbers.size() > 2) return Fail(usage);
        auto d = Seconds(numbers[0]);
        if (!d || *d == 0.0f || *d < -720.0f || *d > 720.0f) return Fail(usage);
        c.degrees = *d;
        c.seconds = PlayScript::DefaultSwipe;
        if (numbers.size() == 2) {
            auto t = Seconds(numbers[1]);
            if (!t || !(*t > 0.0f) || *t > 60.0f) return Fail("a swipe takes more than 0 and at most 60 seconds");
            c.seconds = *t;
        }
        if (!NameAndLimit(name, c.argument, nullptr, why)) return Fail(why);
    } else if (verb == "until-speed" || verb == "until-distance" || verb == "until-car") {
        c.kind = K::UntilCar;
        c.seconds = PlayScript::DefaultLimit;
        auto words = Words(rest);
        const char* usage =
            verb == "until-speed"      ? "until-speed takes the speed in km/h (0 or more) and optionally a limit in seconds"
            : verb == "until-distance" ? "until-distance takes the metres down the track (0 or more) and optionally a "
                                         "limit in seconds"
                                       : "until-car takes speed, distance, x or heading, then <, <=, > or >=, a number "
                                         "and optionally a limit in seconds";
        if (verb == "until-car") {
            if (words.size() < 3 || words.size() > 4) return Fail(usage);
            const std::string& q = words[0];
            if (q == "speed") c.quantity = PlayCommand::CarQuantity::Speed;
            else if (q == "distance") c.quantity = PlayCommand::CarQuantity::Distance;
            else if (q == "x") c.quantity = PlayCommand::CarQuantity::X;
            else if (q == "heading") c.quantity = PlayCommand::CarQuantity::Heading;
            else return Fail(usage);
            const std::string& op = words[1];
            if (op == "<") c.compare = PlayCommand::Compare::Less;
            else if (op == "<=") c.compare = PlayCommand::Compare::LessOrEqual;
            else if (op == ">") c.compare = PlayCommand::Compare::Greater;
            else if (op == ">=") c.compare = PlayCommand::Compare::GreaterOrEqual;
            else return Fail(usage);
            words.erase(words.begin(), words.begin() + 2);
        } else {
            if (words.empty() || words.size() > 2) return Fail(usage);
            c.quantity = verb == "until-speed" ? PlayCommand::CarQuantity::Speed : PlayCommand::CarQuantity::Distance;
            c.compare = PlayCommand::Compare::GreaterOrEqual;
        }
        const auto v = Seconds(words[0]);
        const bool signedValue = c.quantity == PlayCommand::CarQuantity::X || c.quantity == PlayCommand::CarQuantity::Heading;
        if (!v || *v > 100000.0f || (!signedValue && *v < 0.0f) || *v < -100000.0f) return Fail(usage);
        c.amount = *v;
        if (words.size() == 2) {
            auto limit = Seconds(words[1]);
            if (!limit) return Fail(platform::Format("'{0}' is not a number of seconds", words[1]));
            if (!(*limit > 0.0f)) return Fail("the time limit must be more than 0 seconds");
            c.seconds = *limit;
        }
    } else {
        return Fail(platform::Format("unknown command '{0}'", verb));
    }
    return Parsed{c, {}};
}

}  // namespace

std::optional<PlayScript> PlayScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = platform::Format("{0}: the script cannot be read", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

std::optional<PlayScript> PlayScript::Parse(std::string_view text, const std::string& path, std::string* error) {
    PlayScript script;
    script.path = path;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string line = Trim(StripComment(raw));
        if (line.empty()) continue;
        Parsed parsed = ParseLine(line);
        if (!parsed.command) {
            if (error) *error = platform::Format("{0}:{1}: {2}: {3}", path, number, line, parsed.why);
            return std::nullopt;
        }
        parsed.command->line = number;
        script.commands.push_back(std::move(*parsed.command));
    }
    return script;
}

bool PlayScript::Has(PlayCommand::Kind kind) const {
    for (const auto& c : commands)
        if (c.kind == kind) return true;
    return false;
}

bool PlayScript::Holds(const PlayCommand& command, float value) {
    if (!std::isfinite(value)) return false;
    switch (command.compare) {
        case PlayCommand::Compare::Less: return value < command.amount;
        case PlayCommand::Compare::LessOrEqual: return value <= command.amount;
        case PlayCommand::Compare::Greater: return value > command.amount;
        case PlayCommand::Compare::GreaterOrEqual: return value >= command.amount;
    }
    return false;
}

const char* PlayScript::Name(PlayCommand::CarQuantity quantity) {
    switch (quantity) {
        case PlayCommand::CarQuantity::Speed: return "speed in km/h";
        case PlayCommand::CarQuantity::Distance: return "distance down the track in m";
        case PlayCommand::CarQuantity::X: return "x in m";
        case PlayCommand::CarQuantity::Heading: return "heading in degrees";
    }
    return "?";
}

std::string PlayScript::Where(const PlayCommand& command, std::string_view why) const {
    return platform::Format("{0}:{1}: {2}: {3}", path, command.line, command.text, std::string(why));
}

}  // namespace Game
