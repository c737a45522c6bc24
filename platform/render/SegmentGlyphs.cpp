#include "platform/render/SegmentGlyphs.h"

#include <cmath>
#include <mutex>
#include <set>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "platform/core/Log.h"
#include "platform/text/Utf8.h"

namespace platform {
namespace {

// A glyph drawn on the font's grid: capitals fill rows 0..6, small letters rows 2..6,
// descenders go below. '#' is one unit; the advance is the widest row plus two.
struct GridGlyph {
    char32_t cp;
    int top;
    const char* rows;  // rows separated by '|'
};

// Letters that look like Latin ones draw with the Latin glyph.
struct LatinTwin {
    char32_t cp;
    char latin;
};

constexpr LatinTwin kLatinTwins[] = {
    {U'А', 'A'}, {U'В', 'B'}, {U'Е', 'E'}, {U'К', 'K'}, {U'М', 'M'}, {U'Н', 'H'}, {U'О', 'O'},
    {U'Р', 'P'}, {U'С', 'C'}, {U'Т', 'T'}, {U'Х', 'X'}, {U'а', 'a'}, {U'е', 'e'}, {U'о', 'o'},
    {U'р', 'p'}, {U'с', 'c'}, {U'у', 'y'}, {U'х', 'x'},
};

constexpr GridGlyph kGridGlyphs[] = {
    {U'Б', 0, "####|#...|#...|###.|#..#|#..#|###."},
    {U'Г', 0, "####|#...|#...|#...|#...|#...|#..."},
    {U'Д', 0, ".##..|.#.#.|.#.#.|.#.#.|.#.#.|.#.#.|#####|#...#"},
    {U'Ё', -2, "#..#|....|####|#...|#...|###.|#...|#...|####"},
    {U'Ж', 0, "#.#.#|#.#.#|.###.|..#..|.###.|#.#.#|#.#.#"},
    {U'З', 0, "###.|...#|...#|.##.|...#|...#|###."},
    {U'И', 0, "#..#|#..#|#..#|#.##|##.#|#..#|#..#"},
    {U'Й', -2, ".##.|....|#..#|#..#|#..#|#.##|##.#|#..#|#..#"},
    {U'Л', 0, ".###|.#.#|.#.#|.#.#|.#.#|.#.#|#..#"},
    {U'П', 0, "####|#..#|#..#|#..#|#..#|#..#|#..#"},
    {U'У', 0, "#..#|#..#|#..#|.###|...#|...#|###."},
    {U'Ф', 0, "..#..|#####|#.#.#|#.#.#|#####|..#..|..#.."},
    {U'Ц', 0, "#..#.|#..#.|#..#.|#..#.|#..#.|#..#.|#####|....#"},
    {U'Ч', 0, "#..#|#..#|#..#|.###|...#|...#|...#"},
    {U'Ш', 0, "#.#.#|#.#.#|#.#.#|#.#.#|#.#.#|#.#.#|#####"},
    {U'Щ', 0, "#.#.#.|#.#.#.|#.#.#.|#.#.#.|#.#.#.|#.#.#.|######|.....#"},
    {U'Ъ', 0, "##...|.#...|.#...|.###.|.#..#|.#..#|.###."},
    {U'Ы', 0, "#...#|#...#|#...#|###.#|#..##|#..##|###.#"},
    {U'Ь', 0, "#...|#...|#...|###.|#..#|#..#|###."},
    {U'Э', 0, "###.|...#|...#|.###|...#|...#|###."},
    {U'Ю', 0, "#..##.|#.#..#|#.#..#|###..#|#.#..#|#.#..#|#..##."},
    {U'Я', 0, ".###|#..#|#..#|.###|..##|.#.#|#..#"},
    {U'б', 0, ".###|#...|###.|#..#|#..#|#..#|.##."},
    {U'в', 2, "###.|#..#|###.|#..#|###."},
    {U'г', 2, "####|#...|#...|#...|#..."},
    {U'д', 2, ".##..|.#.#.|.#.#.|.#.#.|#####|#...#"},
    {U'ё', 0, "#..#|....|.##.|#..#|####|#...|.##."},
    {U'ж', 2, "#.#.#|.###.|..#..|.###.|#.#.#"},
    {U'з', 2, "###.|...#|.##.|...#|###."},
    {U'и', 2, "#..#|#..#|#.##|##.#|#..#"},
    {U'й', 0, ".##.|....|#..#|#..#|#.##|##.#|#..#"},
    {U'к', 2, "#..#|#.#.|##..|#.#.|#..#"},
    {U'л', 2, ".###|.#.#|.#.#|.#.#|#..#"},
    {U'м', 2, "#...#|##.##|#.#.#|#...#|#...#"},
    {U'н', 2, "#..#|#..#|####|#..#|#..#"},
    {U'п', 2, "####|#..#|#..#|#..#|#..#"},
    {U'т', 2, "#####|..#..|..#..|..#..|..#.."},
    {U'ф', 1, "..#..|.###.|#.#.#|#.#.#|#.#.#|.###.|..#.."},
    {U'ц', 2, "#..#.|#..#.|#..#.|#..#.|#####|....#"},
    {U'ч', 2, "#..#|#..#|.###|...#|...#"},
    {U'ш', 2, "#.#.#|#.#.#|#.#.#|#.#.#|#####"},
    {U'щ', 2, "#.#.#.|#.#.#.|#.#.#.|#.#.#.|######|.....#"},
    {U'ъ', 2, "##...|.#...|.###.|.#..#|.###."},
    {U'ы', 2, "#...#|#...#|###.#|#..##|###.#"},
    {U'ь', 2, "#...|#...|###.|#..#|###."},
    {U'э', 2, "###.|...#|.###|...#|###."},
    {U'ю', 2, "#..##.|#.#..#|###..#|#.#..#|#..##."},
    {U'я', 2, ".###|#..#|.###|.#.#|#..#"},
};

// Drawn for a character the font has no glyph for.
constexpr GridGlyph kBoxGlyph = {0, 1, "####|#..#|#..#|#..#|#..#|####"};

bool IsPrintableAscii(char32_t cp) { return cp >= 32 && cp < 127; }

int AsciiAdvance(char c) { return stb_easy_font_charinfo[static_cast<unsigned char>(c) - 32].advance & 15; }

// The ASCII font itself, one character at a time from the running pen, so the quads
// come out exactly as printing the whole string would make them.
float AppendAscii(char c, float x, float y, std::vector<SegmentQuad>& out) {
    char text[2] = {c, 0};
    char buffer[64 * 32];
    const int count = stb_easy_font_print(x, y, text, nullptr, buffer, static_cast<int>(sizeof buffer));
    for (int q = 0; q < count; ++q) {
        const float* first = reinterpret_cast<const float*>(buffer + q * 64);
        const float* third = reinterpret_cast<const float*>(buffer + q * 64 + 32);
        out.push_back({first[0], first[1], third[0], third[1]});
    }
    return static_cast<float>(AsciiAdvance(c));
}

std::vector<std::string> SplitRows(const char* rows) {
    std::vector<std::string> out(1);
    for (const char* p = rows; *p; ++p) {
        if (*p == '|') out.emplace_back();
        else out.back() += *p;
    }
    return out;
}

int GridAdvance(const GridGlyph& g) {
    std::size_t widest = 0;
    for (const auto& row : SplitRows(g.rows)) widest = std::max(widest, row.size());
    return static_cast<int>(widest) + 2;
}

// Horizontal runs of two or more become bars; what they leave becomes vertical bars.
float AppendGrid(const GridGlyph& g, float x, float y, std::vector<SegmentQuad>& out) {
    const auto rows = SplitRows(g.rows);
    std::vector<std::string> left = rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        for (std::size_t c = 0; c < row.size();) {
            std::size_t end = c;
            while (end < row.size() && row[end] == '#') ++end;
            if (end - c >= 2) {
                const float top = y + static_cast<float>(g.top) + static_cast<float>(r);
                out.push_back({x + static_cast<float>(c), top, x + static_cast<float>(end), top + 1});
                for (std::size_t k = c; k < end; ++k) left[r][k] = '.';
            }
            c = end > c ? end : c + 1;
        }
    }
    for (std::size_t r = 0; r < left.size(); ++r) {
        for (std::size_t c = 0; c < left[r].size(); ++c) {
            if (left[r][c] != '#') continue;
            std::size_t end = r;
            while (end < left.size() && c < left[end].size() && left[end][c] == '#') left[end++][c] = '.';
            const float px = x + static_cast<float>(c);
            out.push_back({px, y + static_cast<float>(g.top + static_cast<int>(r)), px + 1,
                           y + static_cast<float>(g.top + static_cast<int>(end))});
        }
    }
    return static_cast<float>(GridAdvance(g));
}

const GridGlyph* FindGrid(char32_t cp) {
    for (const auto& g : kGridGlyphs)
        if (g.cp == cp) return &g;
    return nullptr;
}

char FindLatinTwin(char32_t cp) {
    for (const auto& t : kLatinTwins)
        if (t.cp == cp) return t.latin;
    return 0;
}

void ReportMissingOnce(char32_t cp) {
    static std::mutex mutex;
    static std::set<char32_t> reported;
    std::lock_guard lock(mutex);
    if (!reported.insert(cp).second) return;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    Log::Warning(std::string("Text in the world: no glyph for ") + code + ", drawn as a box");
}

}  // namespace

bool HasSegmentGlyph(char32_t cp) { return IsPrintableAscii(cp) || FindLatinTwin(cp) != 0 || FindGrid(cp) != nullptr; }

SegmentText LayoutSegmentText(std::string_view utf8) {
    SegmentText out;
    float x = 0, y = 0, line = 0, widest = 0;
    bool lineHasText = false;
    for (char32_t cp : DecodeUtf8(utf8)) {
        if (cp == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            x = 0;
            y += 12;
            lineHasText = false;
            continue;
        }
        lineHasText = true;
        float advance;
        if (IsPrintableAscii(cp)) {
            advance = AppendAscii(static_cast<char>(cp), x, y, out.quads);
        } else if (char latin = FindLatinTwin(cp)) {
            advance = AppendAscii(latin, x, y, out.quads);
        } else if (const GridGlyph* g = FindGrid(cp)) {
            advance = AppendGrid(*g, x, y, out.quads);
        } else {
            ReportMissingOnce(cp);
            advance = AppendGrid(kBoxGlyph, x, y, out.quads);
        }
        x += advance;
        line += advance;
    }
    widest = std::max(widest, line);
    out.width = std::ceil(widest);
    out.height = std::ceil(y + (lineHasText ? 12.0f : 0.0f));
    return out;
}

}  // namespace platform
