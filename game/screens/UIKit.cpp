/*
 * Builds UI objects in layers: Button puts a Label on a Panel, and a Panel draws the one shared
 * rounded sprite. The functions return references to components of the new objects, which callers
 * then position with Place. Labels given a key get a LocalizedText, which rewrites their text when
 * the language changes.
 */
#include "game/screens/UIKit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Canvas.h"

namespace Game::UIKit {

using namespace platform;

RectTransform& Canvas(const std::string& name, int sortOrder) {
    RectTransform& root = CreateUIObject(name);
    auto& canvas = root.GetGameObject().AddComponent<platform::Canvas>();
    canvas.sortOrder = sortOrder;
    auto& scaler = root.GetGameObject().AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280, 720};
    // Halfway between matching width and matching height, so neither alone sets the scale on
    // screens of another shape.
    scaler.matchWidthOrHeight = 0.5f;
    return root;
}

std::shared_ptr<Sprite> RoundedSprite() {
    // Drawn on the first call and shared by later ones.
    static const std::shared_ptr<Sprite> sprite = [] {
        const int size = 32;
        const float radius = 10.0f;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // The nearest point of the inner square from 10 to 22; the distance to it shapes
                // the corner. Pixel (0, 0) is 13.4 away, so its alpha is 0. Pixel (0, 16) is 9.5
                // away, which gives 10 - 9.5 + 0.5 = 1, fully opaque. The half pixel softens the
                // edge.
                float cx = std::clamp(x + 0.5f, radius, size - radius);
                float cy = std::clamp(y + 0.5f, radius, size - radius);
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
                    static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(radius - d + 0.5f) * 255));
            }
        auto s = Sprite::Create(Texture::Create(size, size, std::move(px), "ui-rounded"), {}, "rounded");
        // Wider than the radius of 10, so the curves stay out of the slices that stretch.
        s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = 12;
        return s;
    }();
    return sprite;
}

Image& Panel(RectTransform& parent, const std::string& name, Color color) {
    RectTransform& rt = CreateUIObject(name, &parent);
    Image& img = rt.GetGameObject().AddComponent<Image>();
    img.sprite = RoundedSprite();
    img.type = Image::Type::Sliced;
    img.SetColor(color);
    return img;
}

Text& Label(RectTransform& parent, const std::string& name, const std::string& key, float size, TextAnchor align,
            Color color) {
    RectTransform& rt = CreateUIObject(name, &parent);
    rt.StretchToParent();
    Text& t = rt.GetGameObject().AddComponent<Text>();
    t.fontSize = size;
    t.alignment = align;
    t.SetColor(color);
    // Lets a click on a caption reach the button beneath it.
    t.raycastTarget = false;
    // Without a key, nothing overwrites text the caller sets.
    if (!key.empty()) rt.GetGameObject().AddComponent<LocalizedText>().key = key;
    return t;
}

platform::Button& Button(RectTransform& parent, const std::string& name, const std::string& key, Color color) {
    Image& bg = Panel(parent, name, color);
    auto& button = bg.GetGameObject().AddComponent<platform::Button>();
    button.targetGraphic = &bg;
    Label(bg.GetRectTransform(), "Caption", key, 26);
    return button;
}

// Only for components whose object has a RectTransform.
RectTransform& Rect(const Component& c) { return *c.GetComponent<RectTransform>(); }

void Place(RectTransform& rt, Vector2 anchor, Vector2 position, Vector2 size) {
    // One point serves as both anchors and the pivot, so {1, 1} sets the rect's own {1, 1} corner
    // at `position` from the same corner of the parent. With the anchors together, the size delta
    // is the full size.
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
}

void LocalizedText::OnEnable() {
    // Catches up with a language change missed while disabled, when there is no subscription.
    Refresh();
    sub_ = Localization::LanguageChanged().Subscribe(*this, [this](const std::string&) { Refresh(); });
}

void LocalizedText::OnDisable() { Localization::LanguageChanged().Unsubscribe(sub_); }

void LocalizedText::Refresh() {
    if (auto* t = GetComponent<Text>()) t->SetText(Format(Localization::Translate(key), arg));
}

void LocalizedText::Set(std::string newKey, std::string newArg) {
    key = std::move(newKey);
    arg = std::move(newArg);
    Refresh();
}

}  // namespace Game::UIKit
