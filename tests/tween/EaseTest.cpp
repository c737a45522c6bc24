/*
 * Checks the easing curves that map progress to a blend factor. One test walks every entry of kAll
 * for the shared rules at both ends, others compare chosen points with values worked out by hand
 * and look for overshoot, and the last reads ease names from text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/tween/Ease.h"

using namespace platform;

namespace {

// Kept by hand: an ease added to the enum gets the endpoint checks only once it is listed here.
const Ease kAll[] = {
    Ease::Linear,    Ease::InQuad,     Ease::OutQuad,      Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,
    Ease::InOutCubic, Ease::InSine,    Ease::OutSine,      Ease::InOutSine, Ease::InBack,     Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,   Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-5f);
        // Outside [0, 1] and NaN clamp instead of extrapolating.
        EXPECT_NEAR(Evaluate(e, 2.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(e, -1.0f), 0.0f, 1e-5f);
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case { Ease ease; float t; float expected; };
    // Some by hand: InOutQuad at 0.25 is 2 * 0.0625 = 0.125, OutCubic at 0.5 is 1 - 0.125 = 0.875,
    // and OutSine at 1/3 is the sine of 30 degrees. OutBounce first touches 1 at 1/2.75.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.5f, 0.5f},  {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f}, {Ease::OutBounce, 1.0f / 2.75f, 1.0f}, {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, BackAndElasticOvershoot) {
    // Only the input is clamped; the result has to be free to leave [0, 1].
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
    float maxOut = 0.0f;
    // The curve is sampled at 101 points, so the test does not depend on where the peak lies.
    for (int i = 0; i <= 100; ++i) maxOut = std::max(maxOut, Evaluate(Ease::OutElastic, i / 100.0f));
    EXPECT_GT(maxOut, 1.0f);
}

TEST(Ease, ParsesNamesFromData) {
    Ease e = Ease::Linear;
    EXPECT_TRUE(TryParseEase("InOutSine", e));
    EXPECT_EQ(e, Ease::InOutSine);
    EXPECT_TRUE(TryParseEase("OutCubic", e));
    EXPECT_EQ(e, Ease::OutCubic);
    // Names are case-sensitive, and a failed parse leaves the earlier result in place.
    EXPECT_FALSE(TryParseEase("outcubic", e));
    EXPECT_EQ(e, Ease::OutCubic);
}

}  // namespace
