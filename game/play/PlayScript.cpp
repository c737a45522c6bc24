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
        auto d = Words(rest).size() == 1 ? Seconds(rest) : std::nullopt;
        if (!d || *d < -90.0f || *d > 90.0f) return Fail("tilt takes the roll in degrees, -90 to 90 (right positive)");
        c.degrees = *d;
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

std::string PlayScript::Where(const PlayCommand& command, std::string_view why) const {
    return platform::Format("{0}:{1}: {2}: {3}", path, command.line, command.text, std::string(why));
}

}  // namespace Game
