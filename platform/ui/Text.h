#pragma once
// A text label: plain or rich text, wrapped and aligned in its rectangle.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace platform {

// Sprites that rich text can place inline with <sprite index=N> or <sprite name="x">.
struct SpriteAsset {
    std::vector<std::shared_ptr<Sprite>> sprites;
    const Sprite* Find(int index, const std::string& name) const;
    // Used by texts that have no sprite asset of their own.
    static std::shared_ptr<SpriteAsset>& Default();
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Graphic {
public:
    std::shared_ptr<Font> font;  // null: the default font
    float fontSize = 14.0f;
    Font::Style fontStyle = Font::Regular;
    float lineSpacing = 1.0f;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Best fit: the largest size in [min, max] at which the text fits with every
    // word whole on its line; a word breaks only when even the smallest size
    // cannot hold it on one line.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10.0f;
    float resizeTextMaxSize = 40.0f;
    std::shared_ptr<SpriteAsset> spriteAsset;

    // Stored exactly as given, markup included.
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    struct Quad {
        std::shared_ptr<Texture> texture;
        platform::Rect pos;
        platform::Rect uv;
        Color32 color;
    };
    struct Layout {
        std::vector<Quad> quads;
        int lineCount = 0;       // lines shown
        int totalLines = 0;      // before truncation
        float width = 0.0f;      // widest line, canvas units
        float height = 0.0f;     // all lines
        float fontSize = 0.0f;   // used (after best fit)
        bool fits = true;
        bool wordsWhole = true;  // no word was broken across lines
    };
    // Lays the text out in a rectangle (local space, pivot at the origin).
    Layout Compute(platform::Rect rect) const;
    Layout Compute() const;
    float UsedFontSize() const { return Compute().fontSize; }

    void PopulateMesh(UIMesh& mesh) const override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;

private:
    Layout LayoutAt(platform::Rect rect, float size, bool wrap, bool truncate) const;
    std::string text_;
};

}  // namespace platform
