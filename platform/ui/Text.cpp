#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/text/RichText.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// A given name decides alone: if no sprite has it the result is null, and the index is not tried.
// Empty slots in the list are skipped by the name search and come back as null by index.
const Sprite* SpriteAsset::Find(int index, const std::string& name) const {
    if (!name.empty()) {
        for (const auto& s : sprites)
            if (s && s->name == name) return s.get();
        return nullptr;
    }
    if (index >= 0 && index < static_cast<int>(sprites.size())) return sprites[static_cast<std::size_t>(index)].get();
    return nullptr;
}

// Returned by reference so that a program can assign the shared asset. It is null until then, and
// LayoutAt copes with that.
std::shared_ptr<SpriteAsset>& SpriteAsset::Default() {
    static std::shared_ptr<SpriteAsset> asset;
    return asset;
}

namespace {
// One placed character or inline sprite.
struct Item {
    // Stays 0 for an inline sprite, which is told apart by its sprite pointer.
    char32_t cp = 0;
    FontAtlas* atlas = nullptr;
    const Sprite* sprite = nullptr;
    float size = 0;       // canvas units
    float advance = 0;    // canvas units
    // Descent is negative, below the baseline, so a height is ascent minus descent and the deepest
    // descent is the minimum.
    float ascent = 0, descent = 0, gap = 0;
    float indent = 0;     // where lines start inside an indent
    Color32 color;
    bool space = false, newline = false;
};

struct Line {
    // Points into the items vector of LayoutAt, which must not grow once lines are being filled.
    std::vector<std::pair<const Item*, float>> placed;  // item, pen x
    float width = 0, ascent = 0, descent = 0, gap = 0;
};
}  // namespace

Text::Layout Text::Compute(platform::Rect rect) const {
    if (!resizeTextForBestFit) {
        return LayoutAt(rect, fontSize, horizontalOverflow == HorizontalWrapMode::Wrap,
                        verticalOverflow == VerticalWrapMode::Truncate);
    }
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    int lo = static_cast<int>(std::floor(std::max(1.0f, resizeTextMinSize)));
    int hi = static_cast<int>(std::floor(std::max(static_cast<float>(lo), resizeTextMaxSize)));
    // The largest size whose layout passes; fitting only gets harder as the size grows.
    auto largest = [&](bool wholeWords) -> int {
        int found = 0;
        for (int a = lo, b = hi; a <= b;) {
            const int mid = a + (b - a) / 2;
            const Layout l = LayoutAt(rect, static_cast<float>(mid), wrap, false);
            if (l.fits && (!wholeWords || l.wordsWhole)) { found = mid; a = mid + 1; }
            else b = mid - 1;
        }
        return found;
    };
    // A word broken inside reads as two words: shrink first, break only when nothing else fits.
    int best = largest(true);
    if (best == 0) best = largest(false);
    if (best == 0) best = lo;
    return LayoutAt(rect, static_cast<float>(best), wrap, verticalOverflow == VerticalWrapMode::Truncate);
}

Text::Layout Text::Compute() const { return Compute(GetRectTransform().GetRect()); }

Text::Layout Text::LayoutAt(platform::Rect rect, float size, bool wrap, bool truncate) const {
    Layout out;
    out.fontSize = size;
    std::shared_ptr<Font> f = font ? font : Font::Default();
    if (!f || text_.empty() || !(size > 0.0f)) return out;

    const Canvas* canvas = Canvas::Of(GetGameObject());
    const float pixelScale = canvas ? canvas->ScaleFactor() : 1.0f;
    const Color base = color_ * transitionTint;
    const SpriteAsset* sprites = spriteAsset ? spriteAsset.get() : SpriteAsset::Default().get();

    std::vector<RichRun> runs;
    if (richText) {
        runs = ParseRichText(text_);
    } else {
        RichRun r;
        r.text = DecodeUtf8(text_);
        runs.push_back(std::move(r));
    }

    // Items with their sizes.
    std::vector<Item> items;
    for (const RichRun& run : runs) {
        float s = size;
        if (run.style.size) s = run.style.sizeIsPercent ? size * *run.style.size / 100.0f : *run.style.size;
        int style = fontStyle;
        if (run.style.bold) style |= Font::Bold;
        if (run.style.italic) style |= Font::Italic;
        const int px = std::max(1, static_cast<int>(std::lround(s * pixelScale)));
        FontAtlas& atlas = f->Atlas(static_cast<Font::Style>(style), px);
        const float toUnits = s / static_cast<float>(px);
        Color c = base;
        if (run.style.color) {
            Color rc = *run.style.color;
            c = Color(rc.r, rc.g, rc.b, rc.a * base.a);
        }
        float indent = run.style.indentIsPercent ? rect.width * run.style.indent / 100.0f : run.style.indent;
        Item proto;
        proto.atlas = &atlas;
        proto.size = s;
        proto.ascent = atlas.Ascent() * toUnits;
        proto.descent = atlas.Descent() * toUnits;
        proto.gap = atlas.LineGap() * toUnits;
        proto.indent = indent;
        proto.color = Color32(c);
        if (run.isSprite) {
            Item it = proto;
            it.sprite = sprites ? sprites->Find(run.spriteIndex, run.spriteName) : nullptr;
            if (!it.sprite) continue;  // unknown sprites vanish rather than show markup
            Vector2 sz = it.sprite->Size();
            float h = proto.ascent;
            it.advance = sz.y > 0 ? h * sz.x / sz.y : h;
            it.color = Color32(Color(1, 1, 1, base.a));
            items.push_back(it);
            continue;
        }
        for (char32_t cp : run.text) {
            Item it = proto;
            it.cp = cp;
            it.newline = cp == U'\n';
            it.space = cp == U' ' || cp == U'\t';
            if (cp == U'\r') continue;
            if (!it.newline) it.advance = atlas.Get(cp == U'\t' ? U' ' : cp).advance * toUnits * (cp == U'\t' ? 4 : 1);
            items.push_back(it);
        }
    }
    if (items.empty()) return out;

    // Lines: words go whole to the next line when they do not fit; a word
    // longer than the line breaks between characters.
    const float maxW = wrap ? std::max(0.0f, rect.width) : Mathf::Infinity;
    std::vector<Line> lines(1);
    float pen = 0;
    bool fitsWidth = true;
    auto newLine = [&](float indent) {
        lines.emplace_back();
        pen = indent;
    };
    auto place = [&](const Item& it) {
        if (it.indent > 0 && pen < it.indent) pen = it.indent;
        Line& l = lines.back();
        l.placed.emplace_back(&it, pen);
        pen += it.advance;
        l.width = std::max(l.width, pen);
    };
    std::size_t i = 0;
    while (i < items.size()) {
        const Item& it = items[i];
        if (it.newline) {
            Line& l = lines.back();
            l.ascent = std::max(l.ascent, it.ascent);
            l.descent = std::min(l.descent, it.descent);
            newLine(0);
            ++i;
            continue;
        }
        if (it.space) {
            if (!(lines.size() > 1 && lines.back().placed.empty() && pen <= it.indent)) place(it);
            ++i;
            continue;
        }
        std::size_t end = i;
        float wordW = 0;
        while (end < items.size() && !items[end].space && !items[end].newline) {
            wordW += items[end].advance;
            ++end;
        }
        float start = std::max(pen, it.indent);
        if (start + wordW > maxW + 1e-3f && !lines.back().placed.empty()) newLine(it.indent);
        const std::size_t wordStart = i;
        for (; i < end; ++i) {
            float s = std::max(pen, items[i].indent);
            if (s + items[i].advance > maxW + 1e-3f && !lines.back().placed.empty() && wordW > maxW) {
                newLine(items[i].indent);
                if (i > wordStart) out.wordsWhole = false;
            }
            if (std::max(pen, items[i].indent) + items[i].advance > maxW + 1e-3f) fitsWidth = false;
            place(items[i]);
        }
    }
    for (Line& l : lines) {
        for (auto& [item, x] : l.placed) {
            l.ascent = std::max(l.ascent, item->ascent);
            l.descent = std::min(l.descent, item->descent);
            l.gap = std::max(l.gap, item->gap);
        }
        if (l.placed.empty() && l.ascent == 0) {
            l.ascent = items.front().ascent;
            l.descent = items.front().descent;
            l.gap = items.front().gap;
        }
        // Trailing spaces take no room when aligning.
        while (!l.placed.empty() && l.placed.back().first->space) l.placed.pop_back();
        l.width = l.placed.empty() ? 0 : l.placed.back().second + l.placed.back().first->advance;
    }

    auto lineHeight = [&](const Line& l, bool last) {
        float h = (l.ascent - l.descent) + (last ? 0.0f : l.gap);
        return h * (last ? 1.0f : lineSpacing);
    };
    float total = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) total += lineHeight(lines[k], k + 1 == lines.size());
    out.totalLines = static_cast<int>(lines.size());
    out.fits = fitsWidth && total <= rect.height + 1e-3f;

    std::size_t shown = lines.size();
    if (truncate) {
        float h = 0;
        shown = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            h += lineHeight(lines[k], true);
            if (h > rect.height + 1e-3f) break;
            h += lineHeight(lines[k], false) - lineHeight(lines[k], true);
            shown = k + 1;
        }
        lines.resize(shown);
    }
    out.lineCount = static_cast<int>(shown);
    float height = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) height += lineHeight(lines[k], k + 1 == lines.size());
    out.height = total;
    for (const Line& l : lines) out.width = std::max(out.width, l.width);

    const int a = static_cast<int>(alignment);
    const int col = a % 3, row = a / 3;
    float top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + height * 0.5f : rect.YMin() + height;
    float y = top;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& l = lines[k];
        const float baseline = y - l.ascent;
        const float x0 = rect.XMin() + (col == 0 ? 0.0f : (rect.width - l.width) * (col == 1 ? 0.5f : 1.0f));
        for (auto& [item, x] : l.placed) {
            if (item->sprite) {
                float h = item->ascent;
                out.quads.push_back({item->sprite->texture, platform::Rect(x0 + x, baseline + item->descent * 0.25f, item->advance, h),
                                     item->sprite->UV(), item->color});
                continue;
            }
            if (item->space) continue;
            const FontAtlas::Glyph g = item->atlas->Get(item->cp);
            if (g.uv.width <= 0) continue;
            const float u = item->size / static_cast<float>(item->atlas->PixelSize());
            out.quads.push_back({item->atlas->GetTexture(),
                                 platform::Rect(x0 + x + g.quad.x * u, baseline + g.quad.y * u, g.quad.width * u,
                                                g.quad.height * u),
                                 g.uv, item->color});
        }
        y -= lineHeight(l, false);
    }
    return out;
}

void Text::PopulateMesh(UIMesh& mesh) const {
    Layout l = Compute();
    for (const Quad& q : l.quads) UIMesh::AddQuad(mesh.PartFor(q.texture), q.pos, q.uv, q.color);
}

// The width of the longest line without wrapping, at fontSize even when best fit is on.
float Text::PreferredWidth() const {
    platform::Rect r = GetRectTransform().GetRect();
    return LayoutAt(platform::Rect(0, 0, Mathf::Infinity, r.height), fontSize, false, false).width;
}

// Wraps to the current width, so the width must be settled before this is asked. Best fit is
// ignored here too.
float Text::PreferredHeight() const {
    platform::Rect r = GetRectTransform().GetRect();
    return LayoutAt(r, fontSize, horizontalOverflow == HorizontalWrapMode::Wrap, false).height;
}

}  // namespace platform
