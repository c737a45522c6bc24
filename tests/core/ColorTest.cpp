/*
 * Checks the float colour type and its byte counterpart against small tables of worked values: HSV
 * conversion both ways, arithmetic and interpolation, gamma and linear space, and rounding to
 * bytes. Float colours mostly go through Near, which allows a small error per channel, while byte
 * colours have to match exactly. The tests share no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Color.h"

using platform::Color;
using platform::Color32;

namespace {
::testing::AssertionResult Near(Color a, Color b, float tol = 1e-4f) {
    // A NaN channel makes its comparison false, so the two colours count as different even if both
    // sides hold NaN.
    if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
        std::fabs(a.a - b.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs ("
                                         << b.r << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}
}  // namespace

TEST(Color, HSVRoundTrip) {
    struct Case { Color rgb; float h, s, v; };
    // Hue is a fraction of a full turn, not degrees. For the last row the maximum is 0.4 and the
    // minimum 0.2, so s = 0.2 / 0.4 = 0.5 and h = (2 + (0.3 - 0.2) / 0.2) / 6 = 5/12.
    const Case cases[] = {
        {Color::red, 0, 1, 1},
        {Color::green, 1.0f / 3, 1, 1},
        {Color::blue, 2.0f / 3, 1, 1},
        {Color::yellow, 1.0f / 6, 1, 1},
        {Color::cyan, 0.5f, 1, 1},
        {Color::magenta, 5.0f / 6, 1, 1},
        {Color::gray, 0, 0, 0.5f},
        {Color::black, 0, 0, 0},
        {Color::white, 0, 0, 1},
        {{1, 0, 0.5f, 1}, 11.0f / 12, 1, 1},  // hue just below wrap-around
        {{0.2f, 0.4f, 0.3f, 1}, 5.0f / 12, 0.5f, 0.4f},
    };
    for (const auto& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_GE(h, 0.0f);
        // The hue range is half open: red has to come out as 0, not as the equivalent 1.
        EXPECT_LT(h, 1.0f);
        EXPECT_TRUE(Near(Color::HSVToRGB(h, s, v), c.rgb));
    }
}

TEST(Color, HSVToRGBRangeHandling) {
    EXPECT_TRUE(Near(Color::HSVToRGB(0, 1, 2, true), {2, 0, 0, 1}));   // HDR keeps the brightness
    EXPECT_TRUE(Near(Color::HSVToRGB(0, 1, 2, false), {1, 0, 0, 1}));  // LDR clamps it
    EXPECT_TRUE(Near(Color::HSVToRGB(1.0f, 1, 1), Color::red));        // hue wraps
    // Whole turns drop out in both directions: -1/3 becomes 2/3, which is blue, and 4 1/3 becomes
    // 1/3, which is green.
    EXPECT_TRUE(Near(Color::HSVToRGB(-1.0f / 3, 1, 1), Color::blue));
    EXPECT_TRUE(Near(Color::HSVToRGB(1.0f / 3 + 4, 1, 1), Color::green));
    EXPECT_TRUE(Near(Color::HSVToRGB(0, 5, 1), Color::red));           // saturation clamped
    Color c = Color::HSVToRGB(std::nanf(""), std::nanf(""), std::nanf(""));
    EXPECT_FALSE(std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b));
}

TEST(Color, ArithmeticAndLerp) {
    EXPECT_TRUE(Near(Color::Lerp(Color::black, Color::white, 0.25f), {0.25f, 0.25f, 0.25f, 1}));
    EXPECT_TRUE(Near(Color::Lerp(Color::black, Color::white, 3), Color::white));
    EXPECT_TRUE(Near(Color::LerpUnclamped(Color::black, Color::white, 2), {2, 2, 2, 1}));
    EXPECT_TRUE(Near(Color::red * Color::yellow, Color::red));
    // Addition covers alpha as well and does not clamp, hence 1 + 1 = 2.
    EXPECT_TRUE(Near(Color::red + Color::green, {1, 1, 0, 2}));
    EXPECT_TRUE(Near(Color::white * 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Color::gray, Color::grey);
    EXPECT_EQ(Color::clear.a, 0.0f);
    EXPECT_EQ(Color::red[0], 1.0f);
    EXPECT_EQ(Color::red[3], 1.0f);
    // An index past the four channels reads as 0 instead of touching other memory.
    EXPECT_EQ(Color::red[7], 0.0f);
    EXPECT_FLOAT_EQ(Color::white.Grayscale(), 1.0f);
    EXPECT_FLOAT_EQ(Color::black.Grayscale(), 0.0f);
    EXPECT_LT(Color::blue.Grayscale(), Color::green.Grayscale());
    EXPECT_FLOAT_EQ(Color(0.2f, 3, 1, 9).MaxColorComponent(), 3.0f);  // alpha does not count
}

TEST(Color, LinearAndGamma) {
    // The smallest inputs fall on the straight piece of the sRGB curve near zero, the larger ones
    // on its power section.
    for (float v : {0.0f, 0.001f, 0.04f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(Color::LinearToGammaSpace(Color::GammaToLinearSpace(v)), v, 1e-5f) << v;
    }
    EXPECT_NEAR(Color::GammaToLinearSpace(0.5f), 0.21404f, 1e-4f);
    Color c{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_NEAR(c.Linear().a, 0.5f, 1e-6f);  // alpha stays linear
    EXPECT_TRUE(Near(c.Linear().Gamma(), c));
}

TEST(Color32, Conversions) {
    struct Case { Color in; Color32 out; };
    const Case cases[] = {
        {Color::white, {255, 255, 255, 255}},
        {Color::clear, {0, 0, 0, 0}},
        {{0.5f, 0.25f, 1, 1}, {128, 64, 255, 255}},  // 127.5 rounds to even
        {{2, -1, std::nanf(""), 1}, {255, 0, 0, 255}},
    };
    // Out-of-range channels saturate and NaN becomes 0. For ordinary values, 0.25 * 255 = 63.75
    // rounds to 64.
    for (const auto& c : cases) {
        Color32 got(c.in);
        EXPECT_EQ(got, c.out) << int(got.r) << " " << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }
    for (int v : {0, 1, 127, 128, 254, 255}) {
        auto b = static_cast<std::uint8_t>(v);
        Color32 c{b, b, b, b};
        EXPECT_EQ(Color32(Color(c)), c) << v;  // bytes survive the round trip
    }
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {200, 100, 50, 255}, 0.5f), Color32(100, 50, 25, 128));
    // 200 * 2 = 400 has to stop at 255; a plain narrowing to a byte would wrap it to 144.
    EXPECT_EQ(Color32::LerpUnclamped({0, 0, 0, 0}, {200, 100, 50, 255}, 2.0f), Color32(255, 200, 100, 255));
}
