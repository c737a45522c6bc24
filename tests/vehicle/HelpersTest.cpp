/*
 * Checks the small numeric, mask, vector and event helpers that the vehicle code builds on, mostly
 * through tables of inputs and expected results. Rows are fed to the helpers in a loop, with the
 * input in the failure message so that a bad row can be found. The edge rows pin down what happens
 * for the full int range, reversed bounds, NaN, negative layers and events without listeners. The
 * tests share no state apart from the NaN constant.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "vehicle/Constants.h"
#include "vehicle/Extensions.h"
#include "vehicle/MathExtentions.h"

using Velk::MathExtentions;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(MathExtentions, Repeat) {
    // Both bounds are inclusive, so 0..4 has five entries and 12 wraps to 12 - 2 * 5 = 2, while
    // -13 wraps to -13 + 3 * 5 = 2. For 3..6 the offset from 3 is what wraps: 10 is offset 7, 7
    // mod 4 is 3, giving 6.
    struct Case { int value, min, max, expected; };
    const Case cases[] = {
        {5, 0, 4, 0},     // past the last entry: back to the first
        {-1, 0, 4, 4},    // before the first: the last
        {12, 0, 4, 2},
        {3, 0, 4, 3},
        {0, 0, 0, 0},     // a one-entry list always gives that entry
        {7, 0, 0, 0},
        {-13, 0, 4, 2},
        {10, 3, 6, 6},    // a range not starting at 0
        {2, 3, 6, 6},
        {INT_MAX, 0, 4, INT_MAX % 5},
        {INT_MIN, 0, 4, 2},            // -2147483648 = -429496730 * 5 + 2
        {5, INT_MIN, INT_MAX, 5},      // the full int range does not overflow
        {3, 4, 0, 4},     // empty range (max < min): minValue, no endless loop
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathExtentions::Repeat(c.value, c.min, c.max), c.expected)
            << "Repeat(" << c.value << ", " << c.min << ", " << c.max << ")";
    }
}

TEST(MathExtentions, ClampsAbsAndRounding) {
    // NaN fails every comparison, so its row fixes which bound it falls to: the lower one.
    struct ClampCase { float value, min, max, expected; };
    const ClampCase clamps[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10},
        // min > max: the lower bound wins below it, the upper bound everywhere else.
        {-1, 5, 2, 5}, {3, 5, 2, 5}, {5, 5, 2, 2}, {10, 5, 2, 2},
        {kNaN, 1, 2, 1},
    };
    for (const auto& c : clamps) {
        EXPECT_EQ(MathExtentions::Clamp(c.value, c.min, c.max), c.expected)
            << "Clamp(" << c.value << ", " << c.min << ", " << c.max << ")";
    }

    struct UnitCase { float value, clamp01, abs, absClamp; };
    const UnitCase units[] = {
        {0.5f, 0.5f, 0.5f, 0.5f}, {-3, 0, 3, 1}, {-0.25f, 0, 0.25f, 0.25f},
        {2, 1, 2, 1}, {1, 1, 1, 1}, {0, 0, 0, 0},
    };
    for (const auto& c : units) {
        EXPECT_EQ(MathExtentions::Clamp(c.value), c.clamp01) << c.value;
        EXPECT_EQ(MathExtentions::Abs(c.value), c.abs) << c.value;
        EXPECT_EQ(MathExtentions::AbsClamp(c.value), c.absClamp) << c.value;
    }
    // The one-argument forms have 0 as the fallback for NaN, so a bad reading ends as no input.
    EXPECT_EQ(MathExtentions::Clamp(kNaN), 0.0f);
    EXPECT_EQ(MathExtentions::AbsClamp(kNaN), 0.0f);

    struct RoundCase { float value; int expected; };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Values beyond int stop at its
    // limits and NaN gives 0, because a plain cast of either would be undefined behaviour.
    const RoundCase rounds[] = {
        {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2}, {-0.4f, 0},
        {99.6f, 100}, {-7.5f, -8}, {kNaN, 0}, {1e20f, INT_MAX}, {-1e20f, INT_MIN},
    };
    for (const auto& c : rounds) EXPECT_EQ(MathExtentions::ToInt(c.value), c.expected) << c.value;
}

TEST(MaskExtentions, LayerInMask) {
    // The layer is taken modulo 32 before its bit is tested, so 34 reads bit 2.
    struct Case { std::int32_t mask; int layer; bool expected; };
    const Case cases[] = {
        {1 << 0, 0, true},
        {1 << 3, 3, true},
        {1 << 3, 4, false},
        {0, 5, false},
        {-1, 31, true},               // the sign bit is layer 31
        {INT_MIN, 31, true},
        {INT_MIN, 30, false},
        {1 << 2, 34, true},           // layer 34 is bit 2
        {1 << 0, 32, true},
        {INT_MIN, -1, true},          // -1 mod 32 is 31
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Velk::MaskExtentions::LayerInMask(platform::LayerMask{c.mask}, c.layer), c.expected)
            << "mask " << c.mask << " layer " << c.layer;
    }
    // A Layer value passes where an int layer is wanted.
    Velk::Layer layer{4};
    EXPECT_TRUE(Velk::MaskExtentions::LayerInMask(platform::LayerMask{1 << 4}, layer));
}

TEST(VectorExtentions, ZeroHeight) {
    EXPECT_EQ(Velk::VectorExtentions::ZeroHeight({1, 2, 3}), platform::Vector3(1, 0, 3));
    EXPECT_EQ(Velk::VectorExtentions::ZeroHeight({0, -9, 0}), platform::Vector3::zero);
}

TEST(ActionExtentions, SafeInvoke) {
    platform::Event<> none;
    platform::Event<int> one;
    platform::Event<int, const std::string&> two;
    // Nobody listening: nothing happens, nothing breaks.
    Velk::ActionExtentions::SafeInvoke(none);
    Velk::ActionExtentions::SafeInvoke(one, 1);
    Velk::ActionExtentions::SafeInvoke(two, 1, std::string("x"));
    // The cast gives the null pointer an event type, which a bare nullptr would not let the
    // template deduce.
    Velk::ActionExtentions::SafeInvoke(static_cast<platform::Event<int>*>(nullptr), 1);

    int calls = 0, sum = 0;
    std::string text;
    none.Subscribe([&] { ++calls; });
    one.Subscribe([&](int v) { sum += v; });
    one.Subscribe([&](int v) { sum += 10 * v; });
    two.Subscribe([&](int v, const std::string& s) { text = s + std::to_string(v); });
    Velk::ActionExtentions::SafeInvoke(none);
    // The two subscribers add 2 + 20 here and 1 + 10 in the pointer call below, which makes 33.
    Velk::ActionExtentions::SafeInvoke(one, 2);
    Velk::ActionExtentions::SafeInvoke(&one, 1);
    Velk::ActionExtentions::SafeInvoke(two, 7, std::string("gear "));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sum, 33);  // every subscriber, each time
    EXPECT_EQ(text, "gear 7");
}

TEST(Constants, SpeedFactors) {
    const float metresPerSecond = 10.0f;
    // 10 m/s is 36 km/h and about 22.37 mph, which rounds to 22.
    EXPECT_EQ(MathExtentions::ToInt(metresPerSecond * Velk::C::KPHMult), 36);
    EXPECT_EQ(MathExtentions::ToInt(metresPerSecond * Velk::C::MPHMult), 22);
    // The numbers and sizes are pinned as well as the names, so reordering the enum or changing
    // its underlying type fails here.
    EXPECT_EQ(static_cast<int>(Velk::MeasurementSystem::KM), 0);
    EXPECT_EQ(static_cast<int>(Velk::MeasurementSystem::Mile), 1);
    static_assert(sizeof(Velk::MeasurementSystem) == 4);
    static_assert(sizeof(Velk::Layer) == 4);
}
