#pragma once
#include <string_view>
#include <vector>

namespace platform {

// One quad of the segment font, in font units with y downwards; a line is 12 units.
struct SegmentQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct SegmentText {
    std::vector<SegmentQuad> quads;
    float width = 0;   // widest line, rounded up like the ASCII font
    float height = 0;  // 12 per line
};

// Lays out UTF-8 text: printable ASCII exactly as the built-in font draws it, Russian
// letters from our own table, anything else as a small box (logged once per character).
SegmentText LayoutSegmentText(std::string_view utf8);

// True when the character has a glyph of its own (the box is not one).
bool HasSegmentGlyph(char32_t cp);

}  // namespace platform
