#pragma once
// Rich-text markup: <b>, <i>, <color=#RRGGBB[AA]|name>, <size=N|N%>,
// <indent=N|N%> and <sprite=N>, <sprite index=N>, <sprite name="coin">.
// Closing tags end the innermost open tag of their kind. Anything that is not
// a known tag stays in the text as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace platform {

struct RichStyle {
    bool bold = false;
    bool italic = false;
    std::optional<Color32> color;
    // Absolute size in points, or a percentage of the text's size.
    std::optional<float> size;
    bool sizeIsPercent = false;
    // Left indent of the lines that start inside it; points or percent of the width.
    float indent = 0.0f;
    bool indentIsPercent = false;
};

struct RichRun {
    std::u32string text;  // empty for a sprite
    RichStyle style;
    bool isSprite = false;
    int spriteIndex = -1;
    std::string spriteName;
};

// Runs in order; consecutive text of one style is one run.
std::vector<RichRun> ParseRichText(std::string_view markup);
// Text without any recognised tags (sprites dropped).
std::string StripRichText(std::string_view markup);
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name; false otherwise.
bool ParseHtmlColor(std::string_view text, Color32& out);

}  // namespace platform
