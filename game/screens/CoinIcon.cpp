#include "game/screens/CoinIcon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Game::CoinIcon {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Inside a five-pointed star of outer radius ro and inner radius ri around the origin.
bool InStar(float x, float y, float ro, float ri) {
    const float kPi = 3.14159265f;
    float a = std::atan2(x, y);  // 0 at the top
    float r = std::hypot(x, y);
    const float sector = 2.0f * kPi / 5.0f;
    float t = std::fmod(a + 2.0f * kPi, sector) / sector;  // 0..1 across one point
    float edge = t < 0.5f ? ro + (ri - ro) * (t * 2.0f) : ri + (ro - ri) * ((t - 0.5f) * 2.0f);
    return r < edge;
}

// Gold disc with a darker rim, a raised inner ring and a star; lit from the upper left.
std::shared_ptr<platform::Texture> DrawCoin(int size) {
    const Rgb rim{0.72f, 0.46f, 0.05f}, face{1.0f, 0.80f, 0.16f}, light{1.0f, 0.93f, 0.55f}, mark{0.86f, 0.58f, 0.06f};
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 0);
    const int ss = 4;  // samples per axis for smooth edges
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, cover = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    float fx = (x + (sx + 0.5f) / ss - c) / c;  // -1..1
                    float fy = (y + (sy + 0.5f) / ss - c) / c;  // rows run bottom to top: +y is up
                    float d = std::hypot(fx, fy);
                    if (d > 0.98f) continue;
                    Rgb col;
                    if (d > 0.82f) {
                        col = Mix(rim, face, 0.25f * (1.0f - (fy + 1.0f) * 0.5f));
                    } else {
                        float lit = std::clamp(0.5f + 0.45f * (fy - fx) * 0.7f, 0.0f, 1.0f);
                        col = Mix(face, light, lit * 0.6f);
                        if (d > 0.66f && d < 0.72f) col = Mix(col, mark, 0.7f);
                        if (InStar(fx, fy, 0.46f, 0.2f)) col = Mix(mark, face, 0.25f + 0.3f * lit);
                    }
                    r += col.r;
                    g += col.g;
                    b += col.b;
                    cover += 1.0f;
                }
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            if (cover > 0) {
                p[0] = static_cast<std::uint8_t>(std::lround(255.0f * r / cover));
                p[1] = static_cast<std::uint8_t>(std::lround(255.0f * g / cover));
                p[2] = static_cast<std::uint8_t>(std::lround(255.0f * b / cover));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(255.0f * cover / (ss * ss)));
        }
    return platform::Texture::Create(size, size, std::move(px), "coin");
}

}  // namespace

std::shared_ptr<platform::Sprite> Sprite() {
    static const std::shared_ptr<platform::Sprite> sprite = platform::Sprite::Create(DrawCoin(64), {}, "coin");
    return sprite;
}

std::shared_ptr<platform::SpriteAsset> Sprites() {
    static const std::shared_ptr<platform::SpriteAsset> asset = [] {
        auto a = std::make_shared<platform::SpriteAsset>();
        a->sprites.push_back(Sprite());
        return a;
    }();
    return asset;
}

void Use(platform::Text& text) { text.spriteAsset = Sprites(); }

platform::Image& Image(platform::RectTransform& parent, const char* name, float size) {
    platform::RectTransform& rt = platform::CreateUIObject(name, &parent);
    rt.SetSizeDelta({size, size});
    auto& img = rt.GetGameObject().AddComponent<platform::Image>();
    img.sprite = Sprite();
    img.preserveAspect = true;
    img.raycastTarget = false;
    return img;
}

}  // namespace Game::CoinIcon
