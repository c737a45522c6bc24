/*
 * Converts colours between RGB and HSV, gamma and linear space, and float and byte channels. Hue
 * is a fraction of a full turn, and Linear and Gamma leave alpha unchanged.
 */
#include "platform/core/Color.h"

#include <cmath>

namespace platform {

float Color::operator[](int i) const {
    switch (i) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: return 0.0f;
    }
}

// Equal means a four-channel distance below 1e-5; a NaN channel makes colours unequal.
bool Color::operator==(Color o) const {
    Color d = *this - o;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = c.MaxColorComponent();
    float mn = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    float delta = mx - mn;
    v = mx;
    // Greys and black have no hue, and both divisions below would fail on them.
    if (mx <= 0.0f || delta <= 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = delta / mx;
    float hue;
    // Hue is counted in sixths of a turn from the largest channel: (1, 0, 0.5) gives -0.5, then
    // -0.083, and wraps to 0.917.
    if (mx == c.r) hue = (c.g - c.b) / delta;
    else if (mx == c.g) hue = 2.0f + (c.b - c.r) / delta;
    else hue = 4.0f + (c.r - c.g) / delta;
    hue /= 6.0f;
    if (hue < 0.0f) hue += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1, which is the same as 0.
    h = hue >= 1.0f ? 0.0f : hue;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    if (!std::isfinite(h)) h = 0.0f;
    s = Mathf::Clamp01(s);
    if (std::isnan(v)) v = 0.0f;
    if (!hdr) v = Mathf::Clamp01(v);
    float h6 = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Rounding can reach 6, which would land in the last sector with f = 0 and give magenta
    // instead of red.
    if (h6 >= 6.0f) h6 = 0.0f;
    // For h = 0.5 and s = v = 1 the sector is 3 and f is 0, so p = 0, q = 1 and the result is
    // cyan.
    int sector = static_cast<int>(h6);
    float f = h6 - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}

float Color::GammaToLinearSpace(float v) {
    // The straight piece also takes negative input, so pow never sees a negative base.
    if (v <= 0.04045f) return v / 12.92f;
    return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float Color::LinearToGammaSpace(float v) {
    if (v <= 0.0031308f) return v * 12.92f;
    return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

Color Color::Linear() const { return {GammaToLinearSpace(r), GammaToLinearSpace(g), GammaToLinearSpace(b), a}; }
Color Color::Gamma() const { return {LinearToGammaSpace(r), LinearToGammaSpace(g), LinearToGammaSpace(b), a}; }

namespace {
std::uint8_t ToByte(float v) {
    // Clamped before the cast, so 1.7 becomes 255 and -0.2 becomes 0.
    return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f));
}
std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
    float v = a + (static_cast<float>(b) - a) * t;
    // An unclamped t can leave the byte range: from 200 to 100 at t = 3 gives -100, stored as 0.
    return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp(v, 0.0f, 255.0f)));
}
}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) {
    return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

}  // namespace platform
