#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace platform {

// The file's bytes and the parsed info belong together: stb_truetype keeps a pointer into data, so
// data must not change or move while info is in use.
class FontFace {
public:
    static std::shared_ptr<FontFace> Load(const std::string& path) {
        // Weak entries let a face be freed with its last user and read again later. Failures are
        // not remembered, so each new request tries the file again.
        static std::map<std::string, std::weak_ptr<FontFace>> cache;
        if (auto hit = cache[path].lock()) return hit;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::Error(Format("Font: cannot read '{0}'", path));
            return nullptr;
        }
        auto face = std::make_shared<FontFace>();
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            Log::Error(Format("Font: '{0}' is not a TrueType font", path));
            return nullptr;
        }
        cache[path] = face;
        return face;
    }
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

FontAtlas::FontAtlas(std::shared_ptr<FontFace> face, int pixelSize) : face_(std::move(face)), pixelSize_(pixelSize) {
    scale_ = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(pixelSize));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&face_->info, &a, &d, &g);
    ascent_ = a * scale_;
    descent_ = d * scale_;
    lineGap_ = g * scale_;
    // Start small (a size is mostly used for a few words) and grow when full: every atlas
    // is an RGBA copy here and another in the driver.
    width_ = height_ = pixelSize > 48 ? 512 : 256;
    texture_ = Texture::Create(width_, height_, std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * height_ * 4, 0),
                               "font atlas");
    if (texture_) texture_->filter = TextureFilter::Bilinear;
}

const FontAtlas::Glyph& FontAtlas::Get(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    Glyph g;
    // False means no room. One growth is tried, and the outcome is cached either way.
    if (!Rasterize(cp, g)) {
        Grow();
        if (!Rasterize(cp, g)) g = Glyph{};  // larger than the largest atlas: drawn as nothing
    }
    return glyphs_[cp] = g;
}

bool FontAtlas::HasGlyph(char32_t cp) const {
    return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp)) != 0;
}

float FontAtlas::Kerning(char32_t a, char32_t b) const {
    return stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(a), static_cast<int>(b)) * scale_;
}

bool FontAtlas::Rasterize(char32_t cp, Glyph& out) {
    const stbtt_fontinfo* info = &face_->info;
    int glyph = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
    // Glyph 0 means the font lacks the character, so U+FFFD is tried instead; if that is missing
    // too, glyph 0 itself is drawn.
    if (glyph == 0 && cp != 0xFFFD) glyph = stbtt_FindGlyphIndex(info, 0xFFFD);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, glyph, &adv, &lsb);
    out.advance = adv * scale_;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(info, glyph, scale_, scale_, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // Blank glyphs such as the space take no room in the atlas but keep their advance.
    if (w <= 0 || h <= 0) {
        out.uv = Rect();
        out.quad = Rect();
        return true;
    }
    // Starts a new row when this one is full. The spare pixel after each glyph keeps bilinear
    // filtering from picking up its neighbour.
    if (penX_ + w + 1 > width_) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > height_ || w + 2 > width_) return false;
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, scale_, scale_, glyph);
    if (texture_) {
        auto& px = texture_->MutablePixels();
        // Texture rows run bottom to top; the bitmap's first row is its top.
        for (int row = 0; row < h; ++row) {
            // For h = 10 the bitmap's row 0 lands on penY_ + 9 and row 9 on penY_.
            const int ty = penY_ + (h - 1 - row);
            for (int col = 0; col < w; ++col) {
                std::size_t i = (static_cast<std::size_t>(ty) * width_ + penX_ + col) * 4;
                px[i] = px[i + 1] = px[i + 2] = 255;
                px[i + 3] = bitmap[static_cast<std::size_t>(row) * w + col];
            }
        }
    }
    const float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
    out.uv = Rect(penX_ / fw, penY_ / fh, w / fw, h / fh);
    // The bitmap box has y pointing down from the baseline, the quad up: y0 = -12 and y1 = 3 give
    // a bottom of -3 and a height of 15, so the top is at 12.
    out.quad = Rect(static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(w), static_cast<float>(h));
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

void FontAtlas::Grow() {
    // At the limit nothing changes, so Get's second attempt fails like the first.
    if (width_ >= 4096) return;
    width_ *= 2;
    height_ *= 2;
    // A fresh, larger texture; every glyph is drawn again into it.
    texture_ = Texture::Create(width_, height_, std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * height_ * 4, 0),
                               "font atlas");
    // The pen must be reset before the loop below, which packs into the empty texture. Texture
    // coordinates are fractions of its size, so the old ones cannot be kept.
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    auto old = std::move(glyphs_);
    glyphs_.clear();
    for (auto& [cp, g] : old) {
        Glyph fresh;
        if (Rasterize(cp, fresh)) glyphs_[cp] = fresh;
    }
}

std::shared_ptr<Font> Font::Default() {
    // Loaded once, on first use; a null result from a missing regular face is kept as well.
    static std::shared_ptr<Font> font = [] {
        const std::string dir = "/usr/share/fonts/truetype/dejavu/";
        return Load(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf", dir + "DejaVuSans-Oblique.ttf",
                    dir + "DejaVuSans-BoldOblique.ttf");
    }();
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& regular, const std::string& bold, const std::string& italic,
                                 const std::string& boldItalic) {
    auto regularFace = FontFace::Load(regular);
    if (!regularFace) return nullptr;
    auto font = std::make_shared<Font>();
    font->name_ = regular;
    font->faces_[Regular] = regularFace;
    // Only the regular face is required; a style with no path or an unreadable file uses it
    // instead. An empty boldItalic path tries the bold file first.
    auto orRegular = [&](const std::string& p) {
        auto f = p.empty() ? nullptr : FontFace::Load(p);
        return f ? f : regularFace;
    };
    font->faces_[Bold] = orRegular(bold);
    font->faces_[Italic] = orRegular(italic);
    font->faces_[BoldItalic] = orRegular(boldItalic.empty() ? bold : boldItalic);
    return font;
}

FontAtlas& Font::Atlas(Style style, int pixelSize) {
    // Sizes beyond the range share an atlas: 600 and 700 both use the one for 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const int s = std::clamp(static_cast<int>(style), 0, 3);
    auto& slot = atlases_[{s, pixelSize}];
    // Held by pointer, so the returned reference stays valid when other sizes are added.
    if (!slot) slot = std::make_unique<FontAtlas>(faces_[s], pixelSize);
    return *slot;
}

}  // namespace platform
