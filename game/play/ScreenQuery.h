#pragma once
// The UI as the scripted player sees it: controls found by object name or
// caption, where a tap on them lands, and the texts on screen.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"

namespace platform {
class Selectable;
class Text;
}  // namespace platform

namespace Game {

class ScreenQuery {
public:
    // Active, interactable controls whose object name or caption (their own
    // Text or an active child's) is `name`, ignoring case; front-most first.
    static std::vector<platform::Selectable*> Find(std::string_view name);
    // The control's centre on screen. False, with the object a tap there would
    // reach instead ("nothing" when none), when something covers it.
    static bool Reaches(const platform::Selectable& control, platform::Vector2& centre, std::string& instead);
    // Whether an active, enabled text on screen contains `text` (markup aside).
    static bool AnyTextContains(std::string_view text);
    // The names of the controls a tap could reach now, for messages.
    static std::vector<std::string> TappableNames();

    // What a text shows: its string without markup.
    static std::string Shown(const platform::Text& text);
    static bool SameIgnoringCase(std::string_view a, std::string_view b);
};

}  // namespace Game
