#include "platform/sdk/StandInUi.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Canvas.h"

namespace platform::standin {

RectTransform& PersistentCanvas(const std::string& name, int sortOrder) {
    RectTransform& root = CreateUIObject(name);
    auto& canvas = root.GetGameObject().AddComponent<Canvas>();
    canvas.sortOrder = sortOrder;
    auto& scaler = root.GetGameObject().AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280, 720};
    scaler.matchWidthOrHeight = 0.5f;
    Object::DontDestroyOnLoad(&root.GetGameObject());
    return root;
}

std::shared_ptr<Sprite> ShapeSprite(const std::string& name, int size, const std::function<bool(float, float)>& inside) {
    constexpr int kSub = 4;  // samples per pixel along each axis
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    hits += inside((x + (sx + 0.5f) / kSub) / size, (y + (sy + 0.5f) / kSub) / size);
            px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(hits * 255 / (kSub * kSub));
        }
    }
    return Sprite::Create(Texture::Create(size, size, std::move(px), "standin-" + name), {}, name);
}

std::shared_ptr<Sprite> RoundedSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        constexpr int kSize = 48;
        constexpr float kRadius = 16.0f / kSize;
        auto s = ShapeSprite("rounded", kSize, [](float x, float y) {
            const float dx = std::max({kRadius - x, x - (1 - kRadius), 0.0f});
            const float dy = std::max({kRadius - y, y - (1 - kRadius), 0.0f});
            return dx * dx + dy * dy <= kRadius * kRadius;
        });
        s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = 18;
        return s;
    }();
    return sprite;
}

std::shared_ptr<Sprite> StarSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        // Ten corners, alternating outer and inner radius, the first pointing up.
        std::vector<Vector2> corners;
        for (int i = 0; i < 10; ++i) {
            const float r = i % 2 == 0 ? 0.5f : 0.2f;
            const float a = 3.14159265f / 2 + i * 3.14159265f / 5;
            corners.push_back({0.5f + r * std::cos(a), 0.52f + r * std::sin(a)});
        }
        return ShapeSprite("star", 64, [corners](float x, float y) {
            // Even-odd crossing test against the outline.
            bool in = false;
            for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const Vector2 a = corners[i], b = corners[j];
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
            }
            return in;
        });
    }();
    return sprite;
}

std::shared_ptr<Sprite> DiscSprite() {
    static const std::shared_ptr<Sprite> sprite = ShapeSprite("disc", 64, [](float x, float y) {
        return (x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f) <= 0.25f;
    });
    return sprite;
}

void Place(RectTransform& rt, Vector2 anchor, Vector2 position, Vector2 size) {
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
}

Image& Panel(RectTransform& parent, const std::string& name, Color color, std::shared_ptr<Sprite> sprite) {
    RectTransform& rt = CreateUIObject(name, &parent);
    Image& img = rt.GetGameObject().AddComponent<Image>();
    img.sprite = std::move(sprite);
    if (img.sprite && img.sprite->HasBorder()) img.type = Image::Type::Sliced;
    img.SetColor(color);
    return img;
}

Text& Label(RectTransform& parent, const std::string& name, std::string text, float size, Color color,
            TextAnchor align) {
    RectTransform& rt = CreateUIObject(name, &parent);
    rt.StretchToParent();
    Text& t = rt.GetGameObject().AddComponent<Text>();
    t.SetText(std::move(text));
    t.fontSize = size;
    t.alignment = align;
    t.SetColor(color);
    t.raycastTarget = false;
    return t;
}

Button& CaptionButton(RectTransform& parent, const std::string& name, std::string caption, Color color,
                      Color captionColor) {
    Image& bg = Panel(parent, name, color);
    auto& button = bg.GetGameObject().AddComponent<Button>();
    button.targetGraphic = &bg;
    Text& t = Label(bg.GetRectTransform(), "Caption", std::move(caption), 26, captionColor);
    t.fontStyle = Font::Bold;
    return button;
}

Text* CaptionOf(const Button& button) {
    for (Transform* child : button.GetTransform().Children())
        if (child->GetGameObject().Name() == "Caption") return child->GetGameObject().GetComponent<Text>();
    return nullptr;
}

std::string Tr(std::string_view key, std::string_view english) { return Localization::Translate(key, english); }

}  // namespace platform::standin
