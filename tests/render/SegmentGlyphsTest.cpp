#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "platform/render/Effects.h"
#include "platform/render/SegmentGlyphs.h"
#include "platform/scene/World.h"
#include "platform/text/Utf8.h"

using namespace platform;

namespace {

// What the ASCII font draws for a whole string, as quads.
std::vector<SegmentQuad> AsciiFontQuads(std::string text) {
    std::vector<char> buffer(text.size() * 300 + 1024);
    const int count = stb_easy_font_print(0, 0, text.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    std::vector<SegmentQuad> out;
    for (int q = 0; q < count; ++q) {
        const float* first = reinterpret_cast<const float*>(buffer.data() + q * 64);
        const float* third = reinterpret_cast<const float*>(buffer.data() + q * 64 + 32);
        out.push_back({first[0], first[1], third[0], third[1]});
    }
    return out;
}

bool SameQuads(const std::vector<SegmentQuad>& a, const std::vector<SegmentQuad>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SegmentQuad& p, const SegmentQuad& q) {
        return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1;
    });
}

// The glyph's quads moved to its own origin, as a comparable shape.
std::set<std::vector<float>> Shape(const std::string& utf8) {
    std::set<std::vector<float>> out;
    for (const auto& q : LayoutSegmentText(utf8).quads) out.insert({q.x0, q.y0, q.x1, q.y1});
    return out;
}

// Each covered unit cell of one glyph, so shapes compare whatever quads drew them.
std::set<std::pair<int, int>> Cells(const std::string& utf8) {
    std::set<std::pair<int, int>> out;
    for (const auto& q : LayoutSegmentText(utf8).quads)
        for (int y = static_cast<int>(q.y0); y < static_cast<int>(q.y1); ++y)
            for (int x = static_cast<int>(q.x0); x < static_cast<int>(q.x1); ++x) out.insert({x, y});
    return out;
}

const std::u32string kRussian = U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";

}  // namespace

TEST(SegmentGlyphs, AsciiTextIsExactlyTheBuiltInFont) {
    const char* cases[] = {"Floor it!", "Level 1-3  00:42.17", "two\nlines", "~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./",
                           "trailing\n", "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const SegmentText layout = LayoutSegmentText(text);
        std::string copy = text;
        EXPECT_TRUE(SameQuads(layout.quads, AsciiFontQuads(copy)));
        EXPECT_EQ(layout.width, static_cast<float>(stb_easy_font_width(copy.data())));
        EXPECT_EQ(layout.height, static_cast<float>(stb_easy_font_height(copy.data())));
    }
}

TEST(SegmentGlyphs, EveryRussianLetterHasItsOwnGlyphOfSensibleWidth) {
    const std::set<std::pair<int, int>> box = Cells("\xE2\x98\x83");  // a snowman: no glyph
    std::set<std::set<std::pair<int, int>>> seen;
    for (char32_t cp : kRussian) {
        const std::string letter = EncodeUtf8(std::u32string(1, cp));
        SCOPED_TRACE(letter);
        EXPECT_TRUE(HasSegmentGlyph(cp));
        const SegmentText layout = LayoutSegmentText(letter);
        EXPECT_GE(layout.width, 4.0f);
        EXPECT_LE(layout.width, 8.0f);
        const auto cells = Cells(letter);
        EXPECT_GE(cells.size(), 5u);
        EXPECT_NE(cells, box);
        for (const auto& q : layout.quads) {
            EXPECT_TRUE(q.x1 - q.x0 == 1 || q.y1 - q.y0 == 1) << "segments are one unit thick";
            EXPECT_GE(q.x0, 0.0f);
            EXPECT_LE(q.x1, layout.width - 1);  // a gap before the next letter
            EXPECT_GE(q.y0, -2.0f);
            EXPECT_LE(q.y1, 10.0f);
        }
        EXPECT_TRUE(seen.insert(cells).second) << "looks the same as another letter";
    }
}

TEST(SegmentGlyphs, LatinLookingLettersUseTheLatinGlyphs) {
    const std::pair<const char*, const char*> twins[] = {
        {"А", "A"}, {"В", "B"}, {"Е", "E"}, {"К", "K"}, {"М", "M"}, {"Н", "H"}, {"О", "O"}, {"Р", "P"}, {"С", "C"},
        {"Т", "T"}, {"Х", "X"}, {"а", "a"}, {"е", "e"}, {"о", "o"}, {"р", "p"}, {"с", "c"}, {"у", "y"}, {"х", "x"}};
    for (const auto& [russian, latin] : twins) {
        SCOPED_TRACE(russian);
        EXPECT_EQ(Shape(russian), Shape(latin));
        EXPECT_EQ(LayoutSegmentText(russian).width, LayoutSegmentText(latin).width);
    }
}

TEST(SegmentGlyphs, MixedTextAdvancesLetterByLetter) {
    // "Газ в пол!" as a sign shows it: each letter starts where the one before ended.
    const SegmentText whole = LayoutSegmentText("Газ в пол!");
    float expected = 0;
    for (char32_t cp : DecodeUtf8("Газ в пол!")) expected += LayoutSegmentText(EncodeUtf8(std::u32string(1, cp))).width;
    EXPECT_EQ(whole.width, expected);
    EXPECT_EQ(whole.height, 12.0f);
    const float afterFirst = LayoutSegmentText("Г").width;
    const SegmentText tail = LayoutSegmentText("аз");
    const SegmentText head = LayoutSegmentText("Газ");
    ASSERT_EQ(head.quads.size(), Shape("Г").size() + tail.quads.size());
    const SegmentQuad& firstOfTail = head.quads[Shape("Г").size()];
    EXPECT_EQ(firstOfTail.x0, tail.quads[0].x0 + afterFirst);
}

TEST(SegmentGlyphs, UnknownCharactersDrawAsABox) {
    const std::string box = "\xE2\x98\x83";  // U+2603
    const auto boxCells = Cells(box);
    ASSERT_FALSE(boxCells.empty());
    EXPECT_FALSE(HasSegmentGlyph(U'\u2603'));
    // Other unknown characters, a stray byte and a control character all show the same box.
    const std::string cases[] = {"\xE4\xB8\xAD", "\xFF", "\t", "\xCE\xA9"};
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Cells(text), boxCells);
        EXPECT_EQ(LayoutSegmentText(text).width, 6.0f);
    }
    // The box is an outline: its corners are drawn, its middle is empty.
    int minX = 99, maxX = -99, minY = 99, maxY = -99;
    for (auto [x, y] : boxCells) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    EXPECT_TRUE(boxCells.count({minX, minY}) && boxCells.count({maxX, maxY}));
    EXPECT_FALSE(boxCells.count({minX + 1, minY + 1}));
    // Nothing else in the text moves: the box takes one letter's room.
    EXPECT_EQ(LayoutSegmentText("a" + box + "b").width, LayoutSegmentText("aHb").width);
}

TEST(SegmentGlyphs, TextInTheWorldIsAsWideAsItsGlyphs) {
    platform::World world;
    auto& text = GameObject::Create("Sign text").AddComponent<TextMesh>();
    text.characterSize = 1.2f;
    const char* cases[] = {"Газ в пол!", "Floor it!", "ЖЩЮ", "\xE2\x98\x83"};
    for (const char* t : cases) {
        SCOPED_TRACE(t);
        text.SetText(t);
        const SegmentText layout = LayoutSegmentText(t);
        float left = 1e9f, right = -1e9f;
        for (const auto& q : layout.quads) left = std::min(left, q.x0), right = std::max(right, q.x1);
        const Bounds* bounds = text.LocalBounds();
        ASSERT_NE(bounds, nullptr);
        EXPECT_NEAR(bounds->Size().x, (right - left) * text.characterSize / 12.0f, 1e-4f);
    }
}
