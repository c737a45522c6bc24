#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "UITestKit.h"
#include "platform/text/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

using namespace uitest;

namespace {

// Starts from an inverted box that the first vertex replaces. An empty list would leave it
// inverted, so callers pass vertices that exist.
Rect Bounds(const std::vector<Vertex2D>& v) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& p : v) {
        x0 = std::min(x0, p.position.x);
        y0 = std::min(y0, p.position.y);
        x1 = std::max(x1, p.position.x);
        y1 = std::max(y1, p.position.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Adds up the triangles of a plain triangle list, three vertices each, as half the cross product
// of two edges. Overlaps count twice and gaps are missing from the sum, so a matching total shows
// that pieces tile their rectangle when they stay within it.
float Area(const std::vector<Vertex2D>& v) {
    float a = 0;
    // Written as i + 2 < size, so an empty list cannot wrap the unsigned size below zero.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

std::shared_ptr<Texture> White(int w, int h) {
    // Four bytes per pixel, all 255: opaque white. The cast comes first so that the product is
    // computed in size_t, not int.
    return Texture::Create(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255), "white");
}

TEST_F(UITest, SimpleImageIsOneQuadInScreenPixelsWithGroupAlpha) {
    RectTransform& root = MakeCanvas(3);
    Image& img = ImageBox(root, "img", 100, 50, 200, 100);
    img.SetColor(Color(1, 0, 0, 1));
    root.GetGameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto batches = ui.BuildBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices.size(), 6u);
    // The layer is the canvas sort order passed to MakeCanvas.
    EXPECT_EQ(batches[0].layer, 3);
    // A negative clip width means that no clipping applies.
    EXPECT_LT(batches[0].clip.width, 0.0f);
    // The box centre is at 640 + 100 and 360 + 50; taking off half of 200 x 100 puts the
    // lower-left corner at (640, 360).
    ExpectRect(Bounds(batches[0].vertices), 640, 360, 200, 100);
    // The group's 0.5 multiplies the image's alpha of 1, and 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(batches[0].vertices[0].color, Color32(255, 0, 0, 128));
    root.GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    EXPECT_TRUE(ui.BuildBatches().empty());  // nothing to draw when fully faded
}

TEST_F(UITest, FilledImageCoversItsFillAmount) {
    RectTransform& root = MakeCanvas();
    Image& img = ImageBox(root, "fill", 0, 0, 200, 100);
    img.type = Image::Type::Filled;
    struct Case { Image::FillMethod method; int origin; float amount; float area; };
    const float full = 200.0f * 100.0f;
    // The radial amounts are ones where symmetry makes the covered area equal the fraction, such
    // as a half or a quarter turn about the centre. At other amounts a rectangle's swept area need
    // not match the angle.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, full * 0.25f}, {Image::FillMethod::Vertical, 1, 0.6f, full * 0.6f},
        {Image::FillMethod::Radial360, 0, 0.5f, full * 0.5f},    {Image::FillMethod::Radial360, 2, 1.0f, full},
        {Image::FillMethod::Radial360, 0, 0.25f, full * 0.25f},  {Image::FillMethod::Radial180, 0, 0.5f, full * 0.5f},
        {Image::FillMethod::Radial90, 0, 1.0f, full},            {Image::FillMethod::Radial360, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin);
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.SetFillAmount(c.amount);
        UIMesh mesh;
        img.PopulateMesh(mesh);
        // An amount of 0 may give no part at all, which counts as area 0.
        float a = mesh.parts.empty() ? 0.0f : Area(mesh.parts[0].vertices);
        EXPECT_NEAR(a, c.area, full * 1e-4f);
    }
    // Horizontal from the right keeps the right edge.
    img.fillMethod = Image::FillMethod::Horizontal;
    img.fillOrigin = 1;
    img.SetFillAmount(0.25f);
    UIMesh mesh;
    img.PopulateMesh(mesh);
    // A quarter of 200 is 50. In local units the image runs from -100 to 100, so the fill starts
    // at x 50.
    ExpectRect(Bounds(mesh.parts[0].vertices), 50, -50, 50, 100);
    // Amounts above 1 are clamped when set, not when the mesh is built.
    img.SetFillAmount(7.0f);
    EXPECT_EQ(img.FillAmount(), 1.0f);
}

TEST_F(UITest, SlicedImageKeepsItsBordersAndPreserveAspectFits) {
    RectTransform& root = MakeCanvas();
    auto sprite = Sprite::Create(White(32, 32));
    // Borders are in sprite pixels. 8 on each side of a 32 pixel sprite leaves a 16 pixel middle
    // to stretch.
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 8;
    Image& img = ImageBox(root, "panel", 0, 0, 300, 100);
    img.sprite = sprite;
    img.type = Image::Type::Sliced;
    UIMesh mesh;
    img.PopulateMesh(mesh);
    ASSERT_EQ(mesh.parts.size(), 1u);
    // Three columns by three rows of quads, with two triangles per quad.
    EXPECT_EQ(mesh.parts[0].vertices.size(), 9u * 6u);
    // The bottom-left corner piece is 8 x 8 units and maps to the sprite's 8 x 8 pixel corner.
    Rect corner = Bounds({mesh.parts[0].vertices.begin(), mesh.parts[0].vertices.begin() + 6});
    ExpectRect(corner, -150, -50, 8, 8);
    // 8 of the 32 pixels is 0.25 in texture coordinates; vertex 2 is on the corner piece's inner
    // edge.
    EXPECT_NEAR(mesh.parts[0].vertices[2].uv.x, 0.25f, 1e-5f);
    EXPECT_NEAR(Area(mesh.parts[0].vertices), 300.0f * 100.0f, 0.5f);

    Image& icon = ImageBox(root, "icon", 0, 0, 300, 100);
    icon.sprite = Sprite::Create(White(64, 32));
    icon.preserveAspect = true;
    UIMesh m2;
    icon.PopulateMesh(m2);
    // The sprite is 2:1. In 300 x 100 the height is the limit, so the image becomes 200 x 100,
    // centred, which leaves 50 free on both sides.
    ExpectRect(Bounds(m2.parts[0].vertices), -100, -50, 200, 100);
}

TEST_F(UITest, TiledImageRepeatsAtSpriteSizeAndCutsTheLastTiles) {
    RectTransform& root = MakeCanvas();
    // The sprite is one 32 x 32 quarter of a 64 x 64 texture, so a tile cannot rely on texture
    // wrapping: the repeats have to be separate quads.
    auto sprite = Sprite::Create(White(64, 64), Rect(0, 0, 32, 32));
    Image& img = ImageBox(root, "floor", 0, 0, 100, 50);
    img.sprite = sprite;
    img.type = Image::Type::Tiled;
    UIMesh mesh;
    img.PopulateMesh(mesh);
    const auto& v = mesh.parts.at(0).vertices;
    ASSERT_EQ(v.size(), 4u * 2u * 6u);  // 100 / 32 -> 4 columns, 50 / 32 -> 2 rows
    EXPECT_NEAR(Area(v), 100.0f * 50.0f, 0.5f);
    // The top-right tile is 4 x 18 units and shows that much of the sprite's bottom-left.
    const std::vector<Vertex2D> last(v.end() - 6, v.end());
    // Three full columns end at 96 and one full row ends at 32, so 100 - 96 = 4 and 50 - 32 = 18
    // remain.
    ExpectRect(Bounds(last), -50 + 96, -25 + 32, 4, 18);
    float umax = 0, vmax = 0;
    for (const auto& x : last) umax = std::max(umax, x.uv.x), vmax = std::max(vmax, x.uv.y);
    // Divided by the texture's 64 pixels, not by the sprite's 32, since coordinates refer to the
    // whole texture.
    EXPECT_NEAR(umax, 4.0f / 64.0f, 1e-5f);
    EXPECT_NEAR(vmax, 18.0f / 64.0f, 1e-5f);

    // Borders stay put; the middle repeats at the sprite's middle size (16 units).
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 8;
    UIMesh framed;
    img.PopulateMesh(framed);
    // Columns: 8 | 84 in 6 tiles | 8; rows: 8 | 34 in 3 tiles | 8.
    EXPECT_EQ(framed.parts.at(0).vertices.size(), (4u + 2u * 6u + 2u * 3u + 6u * 3u) * 6u);
    EXPECT_NEAR(Area(framed.parts.at(0).vertices), 100.0f * 50.0f, 0.5f);

    // A tile far smaller than a pixel does not flood the batch.
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 0;
    // Shrinks a 32 unit tile to 0.000032 units, which would take trillions of quads. The count is
    // capped at 4096, and the quads must still cover the full area.
    img.pixelsPerUnitMultiplier = 1e6f;
    UIMesh tiny;
    img.PopulateMesh(tiny);
    EXPECT_LE(tiny.parts.at(0).vertices.size(), 4096u * 6u);
    EXPECT_NEAR(Area(tiny.parts.at(0).vertices), 100.0f * 50.0f, 0.5f);
}

TEST_F(UITest, MasksClipBatchesAndBatchesMergeByTexture) {
    RectTransform& root = MakeCanvas();
    Image& view = ImageBox(root, "view", 0, 0, 100, 100);
    // The mask's own graphic is hidden, so the view adds no quad and the first batch holds its
    // children alone.
    view.GetGameObject().AddComponent<Mask>().showMaskGraphic = false;
    ImageBox(view.GetRectTransform(), "a", 0, 0, 400, 10);
    ImageBox(view.GetRectTransform(), "b", 0, 20, 400, 10);
    ImageBox(root, "after", 300, 0, 10, 10);
    auto batches = ui.BuildBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].vertices.size(), 12u);  // a and b: same texture and clip, one batch
    // The mask is 100 x 100 around (640, 360). The image after it has no clip, and that difference
    // keeps it out of the first batch.
    ExpectRect(batches[0].clip, 590, 310, 100, 100);
    EXPECT_LT(batches[1].clip.width, 0.0f);
}

TEST_F(UITest, RawImageUsesItsTextureAndUvRect) {
    RectTransform& root = MakeCanvas();
    auto& raw = Box(root, "photo", 0, 0, 64, 64).GetGameObject().AddComponent<RawImage>();
    raw.texture = White(4, 4);
    raw.uvRect = Rect(0.5f, 0, 0.5f, 1);
    auto batches = ui.BuildBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, raw.texture);
    // Starts at 1, the right end of the uv rectangle; the left end, 0.5, must come out as the
    // smallest.
    float minU = 1;
    for (auto& v : batches[0].vertices) minU = std::min(minU, v.uv.x);
    EXPECT_FLOAT_EQ(minU, 0.5f);
}

// Supplies a label at size 20, centred on a new canvas, so the text rectangle runs from -w/2 to
// w/2 and from -h/2 to h/2 in the label's own units.
class TextTest : public UITest {
protected:
    Text& MakeText(const std::string& s, float w = 400, float h = 200) {
        RectTransform& root = MakeCanvas();
        Text& t = Box(root, "label", 0, 0, w, h).GetGameObject().AddComponent<Text>();
        t.fontSize = 20;
        t.SetText(s);
        return t;
    }
};

TEST_F(TextTest, GlyphsComeFromTheAtlasInsideTheRectangle) {
    ASSERT_TRUE(Font::Default()) << "DejaVu fonts are required";
    Text& t = MakeText("Hello, Мир");
    auto l = t.Compute();
    // "Hello," gives six quads and the second word three, Cyrillic letters included.
    EXPECT_EQ(l.quads.size(), 9u);  // spaces draw nothing
    EXPECT_EQ(l.lineCount, 1);
    for (const auto& q : l.quads) {
        // One shared texture is what lets the whole label end up in a single batch below.
        EXPECT_EQ(q.texture, l.quads[0].texture);
        EXPECT_GE(q.pos.x, -200.0f);
        EXPECT_LE(q.pos.YMax(), 100.5f);  // upper-left alignment: from the top
    }
    auto batches = ui.BuildBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices.size(), 9u * 6u);
    // The atlas holds real coverage where the first glyph sits.
    const auto& tex = *l.quads[0].texture;
    // The uv rectangle is in fractions of the atlas, so it is scaled by the texture size to walk
    // the glyph's pixels. Counting those more than half opaque shows that the glyph was really
    // drawn there.
    const Rect uv = l.quads[0].uv;
    int covered = 0;
    for (int y = 0; y < static_cast<int>(uv.height * tex.Height()); ++y)
        for (int x = 0; x < static_cast<int>(uv.width * tex.Width()); ++x)
            covered += tex.GetPixel(static_cast<int>(uv.x * tex.Width()) + x, static_cast<int>(uv.y * tex.Height()) + y).a > 0.5f;
    EXPECT_GT(covered, 10);
}

// Every letter the game's translations use has a glyph of its own in every style,
// so none is drawn as the replacement mark (a digit group's no-break space among them).
TEST(FontCoverage, EveryTranslatedCharacterHasItsOwnGlyph) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font) << "DejaVu fonts are required";
    Localization::Reset();
    ASSERT_TRUE(Localization::LoadFolder(std::string(CRUMPLE_CONTENT_DIR) + "/lang"));
    const std::set<char32_t> used = Localization::AllCodepoints();
    ASSERT_TRUE(used.count(U'\u00A0')) << "the Russian digit separator";
    for (Font::Style style : {Font::Regular, Font::Bold}) {
        for (char32_t c : used) {
            if (c == U'\n' || c == U'\t') continue;
            EXPECT_TRUE(font->Atlas(style, 20).HasGlyph(c)) << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_FALSE(font->Atlas(Font::Regular, 20).HasGlyph(U'\U0010FFFD'));
    Localization::Reset();
}

// "1 500" with a no-break space: a gap as wide as a space, nothing drawn in it, and
// the number kept whole on one line where the line must break.
TEST_F(TextTest, ANoBreakSpaceKeepsADigitGroupOnOneLine) {
    const float plainWidth = MakeText("1 500").Compute().width;
    const Text::Layout one = MakeText("1\u00A0500").Compute();
    EXPECT_EQ(one.quads.size(), 4u);  // the four digits
    EXPECT_NEAR(one.width, plainWidth, 1.0f);
    // A box just wide enough for "coins 1": what goes down to the second line.
    const float firstLine = MakeText("coins 1").Compute().width + 2.0f;
    auto digitsOnLastLine = [&](const std::string& s) {
        const Text::Layout l = MakeText(s, firstLine, 200).Compute();
        EXPECT_EQ(l.lineCount, 2) << s;
        float lowest = 1e9f;
        for (const auto& q : l.quads) lowest = std::min(lowest, q.pos.y);
        int n = 0;
        for (const auto& q : l.quads) n += std::abs(q.pos.y - lowest) < 8.0f;
        return n;
    };
    EXPECT_EQ(digitsOnLastLine("coins 1\u00A0500"), 4);
    EXPECT_EQ(digitsOnLastLine("coins 1 500"), 3);  // an ordinary space breaks the number
}

TEST_F(TextTest, WrapsWordsAlignsAndTruncates) {
    // A height of 1000 leaves room for every line, so this line count is the full one that later
    // checks compare with.
    Text& t = MakeText("one two three four five six seven eight nine ten", 120, 1000);
    auto wrapped = t.Compute();
    EXPECT_GT(wrapped.lineCount, 3);
    EXPECT_LE(wrapped.width, 120.0f + 1e-3f);
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t.Compute().lineCount, 1);
    t.horizontalOverflow = HorizontalWrapMode::Wrap;
    t.GetRectTransform().SetSizeDelta({120, 50});
    auto truncated = t.Compute();
    EXPECT_LT(truncated.lineCount, wrapped.lineCount);
    // Truncation lowers lineCount, the lines laid out, while totalLines still reports how many the
    // text needs.
    EXPECT_EQ(truncated.totalLines, wrapped.lineCount);
    t.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(t.Compute().lineCount, wrapped.lineCount);

    t.SetText("mid");
    t.alignment = TextAnchor::MiddleCenter;
    auto c = t.Compute();
    float x0 = 1e9f, x1 = -1e9f;
    for (auto& q : c.quads) {
        x0 = std::min(x0, q.pos.XMin());
        x1 = std::max(x1, q.pos.XMax());
    }
    // The glyphs' extent must be centred on 0; 2 units of slack cover the space around the letter
    // shapes.
    EXPECT_NEAR((x0 + x1) * 0.5f, 0.0f, 2.0f);
    t.alignment = TextAnchor::LowerRight;
    auto r = t.Compute();
    // The box is still 120 x 50, so its right edge is at 60 and its bottom at -25. The last quad
    // is the rightmost letter.
    EXPECT_NEAR(r.quads.back().pos.XMax(), 60.0f, 2.0f);
    EXPECT_GE(r.quads.back().pos.YMin(), -25.0f - 6.0f);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    Text& t = MakeText("A long caption that must fit", 200, 40);
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 8;
    t.resizeTextMaxSize = 60;
    auto l = t.Compute();
    EXPECT_TRUE(l.fits);
    EXPECT_GE(l.fontSize, 8.0f);
    EXPECT_LT(l.fontSize, 60.0f);
    // With both limits one above the chosen size, no other size can be picked. That it does not
    // fit shows the first result was the largest, to within one unit.
    t.resizeTextMaxSize = l.fontSize + 1;
    t.resizeTextMinSize = l.fontSize + 1;
    EXPECT_FALSE(t.Compute().fits);
}

// Best fit shrinks a caption until every word sits whole on its line; only a word
// that the smallest size cannot hold on one line is broken, and then it still fits.
TEST_F(TextTest, BestFitShrinksRatherThanBreakAWord) {
    auto widthAt = [&](const std::string& s, float size) {
        Text& t = MakeText(s);
        t.fontSize = size;
        t.horizontalOverflow = HorizontalWrapMode::Overflow;
        return t.Compute().width;
    };
    struct Case {
        const char* text;
        float widthAtSize;  // the box is as wide as the longest word at this size, plus 2
        const char* longestWord;
        float height, minSize, maxSize;
        int lines;       // expected lines
        bool wordsWhole;
    };
    const Case cases[] = {
        {"Respawn", 16, "Respawn", 80, 12, 26, 1, true},             // two lines of "Respa/wn" fit the height
        {"Gear down", 16, "down", 90, 10, 30, 2, true},              // one word a line, both whole
        {"Возродить", 15, "Возродить", 80, 12, 26, 1, true},
        {"Unbreakablewordthatislong", 12, "Unbreak", 200, 14, 20, 0, false},  // too long even at the smallest size
    };
    for (const Case& c : cases) {
        const float w = widthAt(c.longestWord, c.widthAtSize) + 2.0f;
        Text& t = MakeText(c.text, w, c.height);
        t.horizontalOverflow = HorizontalWrapMode::Wrap;
        t.resizeTextForBestFit = true;
        t.resizeTextMinSize = c.minSize;
        t.resizeTextMaxSize = c.maxSize;
        const Text::Layout l = t.Compute();
        EXPECT_TRUE(l.fits) << c.text;
        EXPECT_EQ(l.wordsWhole, c.wordsWhole) << c.text << " at " << l.fontSize;
        if (c.lines > 0) {
            EXPECT_EQ(l.lineCount, c.lines) << c.text << " at " << l.fontSize;
        }
        EXPECT_LE(l.width, w + 1e-3f) << c.text;
        if (c.wordsWhole) {
            EXPECT_LE(l.fontSize, c.widthAtSize + 1.0f) << c.text;
            EXPECT_GE(l.fontSize, c.widthAtSize - 1.0f) << c.text << ": the largest whole-word size";
        } else {
            // Broken at the largest size that still fits, not left at the smallest.
            EXPECT_GT(l.fontSize, c.minSize) << c.text;
            EXPECT_GT(l.lineCount, 1) << c.text;
        }
    }
}

TEST_F(TextTest, RichTextStylesSpritesAndIndent) {
    auto coinTex = White(16, 16);
    auto assets = std::make_shared<SpriteAsset>();
    assets->sprites.push_back(Sprite::Create(coinTex, {}, "coin"));
    Text& t = MakeText("Total<indent=50%><sprite index=coin> 120");
    t.spriteAsset = assets;
    auto l = t.Compute();
    // The sprite is drawn from its own texture, not the font atlas, which is how its quad is
    // found.
    auto sprite = std::find_if(l.quads.begin(), l.quads.end(), [&](const Text::Quad& q) { return q.texture == coinTex; });
    ASSERT_NE(sprite, l.quads.end());
    EXPECT_NEAR(sprite->pos.x, 0.0f, 0.01f);  // half of 400 from the left edge at -200
    // Five letters, the sprite and three digits; the space and the tags add no quads.
    EXPECT_EQ(l.quads.size(), 5u + 1u + 3u);

    t.SetText("<color=#00ff00>g</color>r<size=200%>B</size>");
    auto c = t.Compute();
    ASSERT_EQ(c.quads.size(), 3u);
    EXPECT_EQ(c.quads[0].color, Color32(0, 255, 0, 255));
    EXPECT_EQ(c.quads[1].color, Color32(255, 255, 255, 255));
    // The size tag doubles B; the bound of 1.5 allows for the differing heights of the letters.
    EXPECT_GT(c.quads[2].pos.height, c.quads[1].pos.height * 1.5f);
    EXPECT_EQ(t.GetText(), "<color=#00ff00>g</color>r<size=200%>B</size>");  // stored verbatim

    t.SetText("<b>W</b>W");
    auto b = t.Compute();
    ASSERT_EQ(b.quads.size(), 2u);
    EXPECT_GT(b.quads[0].pos.width, b.quads[1].pos.width);  // the bold face is wider
    t.richText = false;
    // Three characters in the opening tag, four in the closing tag and the two letters.
    EXPECT_EQ(t.Compute().quads.size(), 9u);  // tags drawn as text
}

TEST_F(TextTest, PreferredSizeFollowsTheText) {
    Text& t = MakeText("short");
    float w1 = t.PreferredWidth();
    t.SetText("a much longer line of text");
    EXPECT_GT(t.PreferredWidth(), w1 * 2);
    EXPECT_GT(t.PreferredHeight(), 15.0f);
    t.SetText("");
    // Empty text gives an empty layout, not an error.
    EXPECT_EQ(t.Compute().quads.size(), 0u);
}

}  // namespace
