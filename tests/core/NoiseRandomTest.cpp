/*
 * Tests Perlin noise and the random generator by properties that hold whatever the exact output:
 * ranges, continuity, repeatability, and spread over many samples. Generators are created locally
 * with fixed seeds, so a failure can be repeated. The one test that uses the process-wide
 * generator saves its state first and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Random.h"

using platform::Mathf;
using platform::Random;
using platform::RandomGenerator;
using platform::RandomState;
using platform::Vector3;

TEST(PerlinNoise, RangeSpreadAndLattice) {
    float lo = 1, hi = 0;
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // The fractional steps place samples all over the lattice cells, with x running from
            // -13 to about 14, so negative coordinates are covered too.
            float v = Mathf::PerlinNoise(i * 0.137f - 13.0f, j * 0.291f + 5.0f);
            // Stops at the first bad value rather than reporting up to 40000 of them.
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
        }
    }
    EXPECT_LT(lo, 0.25f);  // it really varies
    EXPECT_GT(hi, 0.75f);
    EXPECT_NEAR(sum / n, 0.5, 0.05);
    // Gradient noise is zero at whole-number coordinates, which becomes 0.5 once it is mapped to
    // the 0 to 1 range.
    for (float x : {0.0f, 1.0f, -3.0f, 17.0f, 1000.0f})
        for (float y : {0.0f, 2.0f, -8.0f}) EXPECT_NEAR(Mathf::PerlinNoise(x, y), 0.5f, 1e-6f) << x << ", " << y;
}

TEST(PerlinNoise, ContinuousAndDeterministic) {
    const float h = 1e-3f;
    for (int i = 0; i < 2000; ++i) {
        float x = i * 0.0531f - 40.0f, y = i * 0.0173f + 3.0f;
        float v = Mathf::PerlinNoise(x, y);
        EXPECT_EQ(v, Mathf::PerlinNoise(x, y));
        // A step of 1e-3 may change the value by less than 5e-3, which limits the slope to about 5
        // and exposes a jump between cells.
        EXPECT_LT(std::fabs(Mathf::PerlinNoise(x + h, y) - v), 5e-3f) << x << ", " << y;
        EXPECT_LT(std::fabs(Mathf::PerlinNoise(x, y + h) - v), 5e-3f) << x << ", " << y;
    }
    // Across cell borders too, including negative ones.
    for (float edge : {-1.0f, 0.0f, 1.0f, 255.0f, 256.0f}) {
        // The two samples are 2e-4 apart on either side of the border. 255 and 256 are included
        // because Perlin noise commonly repeats its lattice after 256 cells.
        EXPECT_LT(std::fabs(Mathf::PerlinNoise(edge - 1e-4f, 0.3f) - Mathf::PerlinNoise(edge + 1e-4f, 0.3f)), 1e-3f);
    }
}

TEST(PerlinNoise, ExtremeInputs) {
    // These coordinates go up to the limits of float, and casting the largest to an int would be
    // undefined, so finding the cell needs care.
    for (float v : {1e9f, -1e9f, 3e38f, -3e38f}) {
        float n = Mathf::PerlinNoise(v, 0.5f);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
    EXPECT_EQ(Mathf::PerlinNoise(std::nanf(""), 1), 0.5f);
    EXPECT_EQ(Mathf::PerlinNoise(1, INFINITY), 0.5f);
}

TEST(Random, SameSeedSameSequence) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // c advances at each step as well, so equal positions are compared. One difference in 100
        // draws is enough, since different seeds may agree on a single value.
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);
    // Re-seeding restarts the sequence.
    a.InitState(7);
    float first = a.Value();
    a.InitState(7);
    EXPECT_EQ(a.Value(), first);
}

TEST(Random, GlobalStateCanBeSavedAndRestored) {
    // The global generator is shared, so later users would otherwise see a sequence that depends
    // on this test.
    RandomState saved = Random::GetState();
    Random::InitState(1234);
    // Taken after seeding and before the first draw, so that restoring it replays the whole
    // sequence.
    RandomState start = Random::GetState();
    std::vector<float> seq;
    for (int i = 0; i < 10; ++i) seq.push_back(Random::Range(-5.0f, 5.0f));
    Random::SetState(start);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(-5.0f, 5.0f), seq[i]);
    Random::SetState(saved);
    EXPECT_EQ(Random::GetState(), saved);
}

TEST(Random, ZeroStateIsReplaced) {
    RandomGenerator g;
    // For generators of the xorshift kind all zeros is a fixed point that would yield zero
    // forever, so the state has to be replaced on the way in.
    g.SetState(RandomState{});
    EXPECT_NE(g.GetState(), RandomState{});
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 10; ++i) seen.insert(g.NextUInt());
    EXPECT_GT(seen.size(), 5u);
}

TEST(Random, FloatRanges) {
    RandomGenerator g(9);
    for (int i = 0; i < 20000; ++i) {
        float v = g.Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        float w = g.Value01();
        EXPECT_GE(w, 0.0f);
        // Value may return exactly 1, but Value01 may not, which matters when the result is scaled
        // to an index.
        EXPECT_LT(w, 1.0f);
        float r = g.Range(2.0f, -3.0f);  // either order
        EXPECT_GE(r, -3.0f);
        EXPECT_LE(r, 2.0f);
    }
    EXPECT_EQ(g.Range(4.0f, 4.0f), 4.0f);
    // The width is 6e38, more than a float can hold, so computing max - min directly would give
    // infinity.
    float huge = g.Range(-3e38f, 3e38f);
    EXPECT_TRUE(std::isfinite(huge));
}

TEST(Random, IntRanges) {
    struct Case { int min, max, lo, hi; };  // results must lie in [lo, hi]
    // The first argument can be returned and the second is excluded, in either order: (10, 0)
    // gives 1 to 10. The last two rows span 2^32 - 1 values, a width that overflows an int.
    const Case cases[] = {
        {0, 10, 0, 9},           // max exclusive
        {-3, -1, -3, -2},
        {5, 5, 5, 5},            // empty: min
        {10, 0, 1, 10},          // reversed: (max, min]
        {0, 1, 0, 0},
        {1, 0, 1, 1},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX},
    };
    RandomGenerator g(5);
    for (const auto& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            int v = g.Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ", " << c.max;
            ASSERT_LE(v, c.hi) << c.min << ", " << c.max;
        }
    }
    // Every value of a small range turns up about equally often.
    int counts[5] = {};
    for (int i = 0; i < 50000; ++i) ++counts[g.Range(0, 5)];
    // The standard deviation is sqrt(50000 * 0.2 * 0.8), about 89, so 600 leaves ample room for
    // chance but still catches a skewed mapping.
    for (int k : counts) EXPECT_NEAR(k, 10000, 600);
}

TEST(Random, GeometricSamples) {
    RandomGenerator g(11);
    Vector3 mean;
    for (int i = 0; i < 5000; ++i) {
        Vector3 in = g.InsideUnitSphere();
        EXPECT_LE(in.Magnitude(), 1.0f + 1e-6f);
        mean += in;
        EXPECT_NEAR(g.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        EXPECT_LE(g.InsideUnitCircle().Magnitude(), 1.0f + 1e-6f);
        platform::Quaternion q = g.RotationUniform();
        // The dot product of a quaternion with itself is its squared length, so this checks that
        // it is normalised.
        EXPECT_NEAR(platform::Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    mean /= 5000.0f;
    EXPECT_LT(mean.Magnitude(), 0.05f);  // no bias toward any side
}

TEST(Random, ColorHSVStaysInItsRanges) {
    RandomGenerator g(3);
    for (int i = 0; i < 1000; ++i) {
        platform::Color c = g.ColorHSV(0, 1, 0.5f, 1, 0.25f, 0.75f, 0.2f, 0.4f);
        float h, s, v;
        platform::Color::RGBToHSV(c, h, s, v);
        // Saturation and value are recovered by converting back from RGB, hence the small slack.
        // Alpha takes no part in that conversion and is compared exactly.
        EXPECT_GE(s, 0.5f - 1e-4f);
        EXPECT_GE(v, 0.25f - 1e-4f);
        EXPECT_LE(v, 0.75f + 1e-4f);
        EXPECT_GE(c.a, 0.2f);
        EXPECT_LE(c.a, 0.4f);
    }
    EXPECT_EQ(g.ColorHSV().a, 1.0f);
}
