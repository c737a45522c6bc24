#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vehicle/fx/CarSFX.h"

using namespace Velk;

namespace {
float Power(const std::vector<float>& v) {
    float p = 0.0f;
    for (float x : v) p += x * x;
    return p;
}
}  // namespace

// Loop volumes (before the sum is scaled to one) at idle, in the middle and
// at the red line, for one, two and three loops.
TEST(EngineSound, LoopVolumesAcrossTheRevRange) {
    struct Case {
        std::size_t loops;
        float r;
        std::vector<float> volumes;
    };
    const std::vector<Case> cases{
        {1, 0.0f, {1}},
        {1, 0.5f, {1}},
        {1, 1.0f, {1}},
        {2, 0.0f, {1, 0}},
        {2, 0.2f, {1, 0.5f}},
        {2, 0.5f, {1 - 0.2f / 0.3f, 1}},
        {2, 1.0f, {0, 1}},
        {3, 0.0f, {1, 0, 0}},
        {3, 0.2f, {1, 0.5f, 0}},
        {3, 0.45f, {0.5f, 1, 0.25f}},
        {3, 0.5f, {1 - 0.2f / 0.3f, 1, 0.5f}},
        {3, 0.75f, {0, 0.5f, 1}},
        {3, 1.0f, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + " loops at " + std::to_string(c.r));
        const auto ranges = CarSFX::RangesFor(c.loops);
        ASSERT_EQ(ranges.size(), c.loops);
        for (std::size_t i = 0; i < c.loops; ++i) EXPECT_NEAR(CarSFX::LoopVolume(c.r, i, ranges), c.volumes[i], 1e-5f) << "loop " << i;
        const auto scaled = CarSFX::LoopVolumes(c.r, c.loops, ranges);
        EXPECT_NEAR(Power(scaled), 1.0f, 1e-5f);
        const float norm = std::sqrt(Power(c.volumes));
        for (std::size_t i = 0; i < c.loops; ++i) EXPECT_NEAR(scaled[i], c.volumes[i] / norm, 1e-5f);
    }
}

// The whole rev range: the scaled cross-fade never dips or swells. The loops
// are independent waves, so full volume is a power sum of one.
TEST(EngineSound, CrossFadeSumsToFullVolumeEverywhere) {
    for (std::size_t loops = 1; loops <= 3; ++loops)
        for (float r = 0.0f; r <= 1.0f; r += 0.01f) {
            const auto v = CarSFX::LoopVolumes(r, loops, CarSFX::RangesFor(loops));
            EXPECT_NEAR(Power(v), 1.0f, 1e-5f) << loops << " loops at " << r;
        }
}

TEST(EngineSound, PitchThrottleAndWind) {
    EXPECT_FLOAT_EQ(CarSFX::EnginePitch(0.0f, 0.5f, 1.5f), 0.5f);
    EXPECT_FLOAT_EQ(CarSFX::EnginePitch(0.45f, 0.5f, 1.5f), 0.95f);
    EXPECT_FLOAT_EQ(CarSFX::EnginePitch(1.0f, 0.5f, 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(CarSFX::ThrottleLevel(0.0f, 0.55f), 0.55f);
    EXPECT_FLOAT_EQ(CarSFX::ThrottleLevel(1.0f, 0.55f), 1.0f);
    EXPECT_FLOAT_EQ(CarSFX::ThrottleLevel(3.0f, 0.55f), 1.0f);
    EXPECT_FLOAT_EQ(CarSFX::WindAmount(10, 20, 100), 0.0f);
    EXPECT_FLOAT_EQ(CarSFX::WindAmount(60, 20, 100), 0.5f);
    EXPECT_FLOAT_EQ(CarSFX::WindAmount(150, 20, 100), 1.0f);
    EXPECT_FLOAT_EQ(CarSFX::WindAmount(150, 20, 20), 0.0f);
}
