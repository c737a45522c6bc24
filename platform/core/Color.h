#pragma once
// RGBA colour with float channels (0..1 for display; HDR values may exceed 1),
// and its 8-bit form Color32.
#include <cstdint>

#include "platform/core/Vector3.h"

namespace platform {

struct Color32;

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    // r, g, b, a by index; out-of-range indices read as 0.
    float operator[](int i) const;

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    Color& operator+=(Color o) { return *this = *this + o; }
    Color& operator-=(Color o) { return *this = *this - o; }
    Color& operator*=(Color o) { return *this = *this * o; }
    Color& operator*=(float s) { return *this = *this * s; }
    // Approximate, like the vectors: squared difference below 1e-10.
    bool operator==(Color o) const;
    bool operator!=(Color o) const { return !(*this == o); }

    static Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }

    // h, s, v in [0, 1]. Black gives h = s = 0; greys give s = 0.
    static void RGBToHSV(Color rgb, float& h, float& s, float& v);
    // Hue wraps round; s is clamped to [0, 1]. With hdr, v may exceed 1 and the
    // channels scale with it; without, the channels are clamped to [0, 1].
    // Alpha is 1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);

    // Perceived brightness (Rec. 601 weights).
    float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float MaxColorComponent() const { return Mathf::Max(r, Mathf::Max(g, b)); }
    // sRGB transfer curve on r, g, b; alpha is left alone.
    Color Linear() const;
    Color Gamma() const;
    static float GammaToLinearSpace(float v);
    static float LinearToGammaSpace(float v);

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

constexpr Color operator*(float s, Color c) { return c * s; }

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::yellow{1, 1, 0, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Channels are clamped to [0, 1] and rounded; NaN becomes 0.
    Color32(Color c);
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    constexpr bool operator==(const Color32&) const = default;

    static Color32 Lerp(Color32 a, Color32 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Results outside the byte range are clamped.
    static Color32 LerpUnclamped(Color32 a, Color32 b, float t);
};

}  // namespace platform
