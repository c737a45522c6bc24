/*
 * Pins down the scalar maths helpers at the places where simple formulas go wrong: empty ranges,
 * wrap-around, NaN, infinities, exact halves and values too large for an int. Most tests walk a
 * local table of inputs and expected results and print the inputs on failure. Smooth damping is
 * the exception, since it is run as a simulation in which value and velocity carry over from step
 * to step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Mathf.h"

using platform::Mathf;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenorm = std::numeric_limits<float>::denorm_min();
}  // namespace

TEST(Mathf, Approximately) {
    struct Case { float a, b; bool expected; };
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0f + 1e-7f, true},
        {1.0f, 1.001f, false},
        {0.0f, 0.0f, true},
        {0.0f, kDenorm, true},           // a few denormals apart still counts as equal
        {0.0f, 7 * kDenorm, true},
        {0.0f, 1e-30f, false},           // tiny but far above the denormal floor
        {1e6f, 1e6f + 0.5f, true},       // relative tolerance scales with magnitude
        {1e6f, 1e6f + 10.0f, false},
        {-2.0f, 2.0f, false},
        {kNaN, kNaN, false},
        {kNaN, 0.0f, false},
    };
    // The tolerance has to follow the size of the inputs: a gap of 0.5 passes at 1e6, yet a gap of
    // 1e-30 fails next to 0, where just a few denormals are allowed. NaN is not equal even to
    // itself.
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Mathf, InverseLerpAndLerp) {
    struct Case { float a, b, v, expected; };
    const Case cases[] = {
        {0, 10, 5, 0.5f}, {0, 10, -5, 0.0f}, {0, 10, 15, 1.0f},
        {10, 0, 2.5f, 0.75f},  // reversed range
        {3, 3, 3, 0.0f},       // empty range: 0, no division by zero
        {3, 3, 100, 0.0f},
    };
    // The reversed range works with the same formula: (2.5 - 10) / (0 - 10) = 0.75. Results
    // outside 0 to 1 are clamped.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.v), c.expected) << c.a << "," << c.b << "," << c.v;
    }
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2.0f), 20.0f);
}

TEST(Mathf, AngleHelpers) {
    struct Case { float current, target, expected; };
    const Case delta[] = {
        {0, 90, 90}, {0, 270, -90}, {350, 10, 20}, {10, 350, -20},
        {0, 180, 180}, {0, -180, 180}, {720, 0, 0}, {-30, 30, 60},
    };
    // The result is the shortest signed turn in (-180, 180]. From 0 to 270 it is 270 - 360 = -90,
    // and a half turn is reported as +180 even when the target is -180.
    for (const auto& c : delta) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << "->" << c.target;
    }
    // The interpolation follows the short way, 20 degrees up from 350, and the result is not
    // wrapped back: 350 + 0.5 * 20 = 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case { float t, length, repeat, pingPong; };
    const Case cases[] = {
        {0, 3, 0, 0}, {1, 3, 1, 1}, {4, 3, 1, 2}, {-1, 3, 2, 1},
        {7.5f, 3, 1.5f, 1.5f}, {3, 3, 0, 3}, {6, 3, 0, 0},
        {5, 0, 0, 0},  // zero length must not divide by zero
        {-1e-9f, 360, 0, 0},  // would round up to 360 itself
    };
    // PingPong rises and falls over a period of twice the length. For t = -1 and length 3, -1
    // repeats to 5 within 6, and 3 - |5 - 3| = 1.
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t << " mod " << c.length;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t << " pingpong " << c.length;
        // The upper bound is strict, which the 1e-5 tolerance above could not show. Zero length is
        // left out because 0 < 0 can't hold.
        if (c.length > 0) {
            EXPECT_LT(Mathf::Repeat(c.t, c.length), c.length) << c.t;
        }
    }
}

TEST(Mathf, MoveTowards) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 30), 10.0f);  // never overshoots
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 3), 7.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 5, 1), 5.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    for (float target : {10.0f, -10.0f}) {
        // SmoothDamp updates the velocity through its argument, so the same variable has to be
        // passed at each step and cleared before a new run.
        float x = 0, velocity = 0;
        for (int i = 0; i < 500; ++i) {
            float next = Mathf::SmoothDamp(x, target, velocity, 0.3f, 0.02f);
            // Monotonic approach: each step moves toward the target and stays on this side.
            EXPECT_GE((next - x) * target, 0.0f) << "step " << i;
            EXPECT_LE(std::fabs(next), std::fabs(target)) << "step " << i;
            x = next;
        }
        // 500 steps of 0.02 make 10 seconds, over 30 times the smoothing time of 0.3, so the value
        // should have settled.
        EXPECT_NEAR(x, target, 1e-3f);
    }
    // Speed cap: over two seconds the value travels no further than maxSpeed allows.
    float v = 0, x = 0;
    for (int i = 0; i < 100; ++i) x = Mathf::SmoothDamp(x, 100, v, 0.1f, 0.02f, 5.0f);
    EXPECT_LE(x, 5.0f * 2.0f + 1e-3f);
    // The lower bound shows that the value really moves under the cap, rather than passing the
    // check above by standing still.
    EXPECT_GT(x, 5.0f);
    // A zero time step leaves the value where it is.
    v = 0;
    // The velocity is cleared first because the capped run left its own in the variable. A zero
    // step must also not turn into a division by zero.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1, 2, v, 0.3f, 0.0f), 1.0f);
}

TEST(Mathf, RoundingHalfToEvenAndSaturation) {
    struct Case { float v; int expected; };
    const Case cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
        {0.4999f, 0}, {0.5001f, 1}, {-0.4f, 0},
        {kNaN, 0}, {kInf, std::numeric_limits<int>::max()}, {-kInf, std::numeric_limits<int>::min()},
        {3e9f, std::numeric_limits<int>::max()}, {-3e9f, std::numeric_limits<int>::min()},
    };
    // Exact halves go to the even neighbour. 3e9 is beyond the int range, where a bare cast is
    // undefined behaviour, so the result has to saturate; NaN gives 0.
    for (const auto& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected) << c.v;
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(kNaN), 0);
}

TEST(Mathf, NaNNeverWinsMinMaxClamp) {
    // Both argument orders are checked because a single comparison with NaN is false, which would
    // make the result depend on which side the NaN is on.
    EXPECT_EQ(Mathf::Min(kNaN, 2.0f), 2.0f);
    EXPECT_EQ(Mathf::Min(2.0f, kNaN), 2.0f);
    EXPECT_EQ(Mathf::Max(kNaN, -2.0f), -2.0f);
    EXPECT_EQ(Mathf::Max(-2.0f, kNaN), -2.0f);
    // NaN falls to the lower bound, whereas infinity is ordered normally and lands on the upper
    // one.
    EXPECT_EQ(Mathf::Clamp(kNaN, 1.0f, 3.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(kNaN), 0.0f);
    EXPECT_EQ(Mathf::Clamp(kInf, 1.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(5, 1, 3), 3);
}

TEST(Mathf, SmoothStep) {
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);
    // With the usual curve 3t^2 - 2t^3, t = 0.1 gives 0.028, so about 0.28 here against 1.0 for a
    // straight line.
    EXPECT_LT(Mathf::SmoothStep(0, 10, 0.1f), 1.0f);  // eases in
}
