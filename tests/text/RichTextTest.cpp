/*
 * Checks how marked-up text is split into runs, each carrying its complete style or a sprite, and
 * how colours and UTF-8 are read. Malformed markup stays visible as text and malformed bytes
 * become U+FFFD, so bad input never makes the rest of the string disappear in these cases.
 */
#include <gtest/gtest.h>

#include "platform/text/RichText.h"
#include "platform/text/Utf8.h"

using namespace platform;

namespace {

std::string Text(const RichRun& r) { return EncodeUtf8(r.text); }

TEST(RichText, StylesNestAndClose) {
    // Each tag change starts a new run, giving six. The last colour byte is alpha, hex 80 = 128,
    // and a size keeps its number with a flag telling 150% from plain 20.
    auto runs = ParseRichText("a<b>b<i>c</i></b><color=#ff000080>d</color><size=150%>e</size><size=20>f</size>");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(Text(runs[0]), "a");
    EXPECT_FALSE(runs[0].style.bold);
    EXPECT_TRUE(runs[1].style.bold);
    EXPECT_FALSE(runs[1].style.italic);
    EXPECT_TRUE(runs[2].style.bold && runs[2].style.italic);
    EXPECT_EQ(runs[3].style.color, Color32(255, 0, 0, 128));
    EXPECT_FALSE(runs[3].style.bold);
    EXPECT_EQ(runs[4].style.size, 150.0f);
    EXPECT_TRUE(runs[4].style.sizeIsPercent);
    EXPECT_EQ(runs[5].style.size, 20.0f);
    EXPECT_FALSE(runs[5].style.sizeIsPercent);
}

TEST(RichText, SpritesByIndexOrName) {
    // A value that is not a number is taken as a sprite name, and quotes around it are dropped.
    // The text " 5" between sprites forms its own run, space included.
    auto runs = ParseRichText("<sprite=2><sprite index=0> 5<sprite index=coin><sprite name=\"gem\">");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_TRUE(runs[0].isSprite);
    EXPECT_EQ(runs[0].spriteIndex, 2);
    EXPECT_EQ(runs[1].spriteIndex, 0);
    EXPECT_EQ(Text(runs[2]), " 5");
    EXPECT_EQ(runs[3].spriteName, "coin");
    EXPECT_EQ(runs[4].spriteName, "gem");
}

TEST(RichText, IndentAndUnknownTagsStayLiteral) {
    // After the indent closes, nothing that follows changes the style: an unknown tag, a bare "<",
    // a closing tag without an opener and an unreadable colour. All of it therefore joins one
    // literal run, the third.
    auto runs = ParseRichText("Total<indent=76%>x</indent> <u>1 < 2</u></b><color=nope>z");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(Text(runs[0]), "Total");
    EXPECT_EQ(runs[1].style.indent, 76.0f);
    EXPECT_TRUE(runs[1].style.indentIsPercent);
    EXPECT_EQ(Text(runs[2]), " <u>1 < 2</u></b><color=nope>z");
    EXPECT_EQ(StripRichText("<b>Жирный</b> <sprite=0>текст"), "Жирный текст");
}

TEST(RichText, ColorsByHexAndName) {
    Color32 c;
    // Each short digit is doubled, f to ff, and a colour without alpha is opaque.
    EXPECT_TRUE(ParseHtmlColor("#fff", c));
    EXPECT_EQ(c, Color32(255, 255, 255, 255));
    EXPECT_TRUE(ParseHtmlColor("#00FF00", c));
    EXPECT_EQ(c, Color32(0, 255, 0, 255));
    EXPECT_TRUE(ParseHtmlColor("red", c));
    EXPECT_EQ(c, Color32(255, 0, 0, 255));
    EXPECT_FALSE(ParseHtmlColor("#12345", c));
    EXPECT_FALSE(ParseHtmlColor("#gg0000", c));
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("Ру€😀"), (std::u32string{U'Р', U'у', U'€', U'😀'}));
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(DecodeUtf8("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(DecodeUtf8("\xd0"), (std::u32string{0xFFFD}));  // cut short
    // Each of the two bytes is replaced separately, giving two U+FFFD rather than one for the
    // pair.
    EXPECT_EQ(DecodeUtf8("\xc0\x80"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
    EXPECT_EQ(EncodeUtf8(U"Ру€😀"), "Ру€😀");
}

}  // namespace
