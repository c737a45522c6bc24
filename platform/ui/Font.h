#pragma once
// TrueType fonts rasterised on demand into alpha atlases, one atlas per face and pixel size.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/render/Texture.h"

namespace platform {

class FontFace;

// Glyphs of one face at one pixel size. Metrics are pixels, y up from the baseline.
class FontAtlas {
public:
    struct Glyph {
        Rect uv;            // in the atlas texture; empty for blank glyphs (space)
        Rect quad;          // pixels relative to the pen on the baseline
        float advance = 0;  // pixels
    };
    FontAtlas(std::shared_ptr<FontFace> face, int pixelSize);

    const Glyph& Get(char32_t codepoint);
    // False where the face has no glyph of its own (Get draws the replacement mark).
    bool HasGlyph(char32_t codepoint) const;
    float Kerning(char32_t a, char32_t b) const;
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }  // negative
    float LineGap() const { return lineGap_; }
    int PixelSize() const { return pixelSize_; }
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    bool Rasterize(char32_t cp, Glyph& out);
    void Grow();

    std::shared_ptr<FontFace> face_;
    int pixelSize_;
    float scale_ = 1, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::shared_ptr<Texture> texture_;
    int width_ = 256, height_ = 256;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// A family: regular, bold, italic and bold-italic faces (missing ones fall back to regular).
class Font {
public:
    enum Style { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

    // DejaVu Sans from the system fonts folder; null (logged) when missing.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> Load(const std::string& regular, const std::string& bold = {},
                                      const std::string& italic = {}, const std::string& boldItalic = {});

    // Pixel sizes are clamped to [1, 512].
    FontAtlas& Atlas(Style style, int pixelSize);
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::array<std::shared_ptr<FontFace>, 4> faces_;
    std::map<std::pair<int, int>, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace platform
