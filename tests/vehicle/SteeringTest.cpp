// Every shipped car answers the keyboard's full lock at speed inside its
// class's band, holds a 14 m road through a lane change at 80 km/h, and is
// brought back to the centre line after a side knock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/tools/SteerTest.h"
#include "platform/core/Time.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"

using Game::SteerTest;

namespace {

// Sideways acceleration after 1 s of full lock (speed × yaw rate), in g, at
// 50, 80 and 120 km/h. The keyboard has only full lock: at 50 km/h it turns
// hard, at 120 km/h it moves the car about a lane in two seconds.
struct Band {
    float min, max;
};
struct ClassBands {
    Band at[3];
};
constexpr ClassBands kRoadCar{{{0.50f, 0.75f}, {0.22f, 0.40f}, {0.12f, 0.25f}}};
constexpr ClassBands kSportsCar{{{0.50f, 0.80f}, {0.25f, 0.45f}, {0.14f, 0.30f}}};
// A car whose nose leaves its direction of travel by more than this after 1 s of full lock is spinning.
constexpr float kMaxSlipDeg = 3.0f;

struct CarCase {
    const char* car;
    const ClassBands* bands;
};
const CarCase kCars[] = {
    {"Velk86_Stock", &kRoadCar}, {"ZUV_4x4", &kRoadCar}, {"S34_Race", &kSportsCar},
    {"Sport", &kSportsCar},      {"Van", &kRoadCar},     {"Suv", &kRoadCar},
};

struct SteeringTest : ::testing::TestWithParam<CarCase> {
    void SetUp() override {
        platform::Time::Reset();
        platform::Preferences::UseInMemory();
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    }
    void TearDown() override { platform::Time::Reset(); }
};

TEST_P(SteeringTest, FullLockAtSpeedStaysInTheClassBand) {
    const CarCase& c = GetParam();
    for (int i = 0; i < 3; ++i) {
        const float kmh = SteerTest::kStepSpeedsKmh[i];
        auto s = SteerTest::StepSteer(c.car, kmh);
        ASSERT_TRUE(s) << c.car;
        const Band& b = c.bands->at[i];
        EXPECT_GE(s->lateralG10, b.min) << c.car << " at " << kmh << " km/h";
        EXPECT_LE(s->lateralG10, b.max) << c.car << " at " << kmh << " km/h";
        EXPECT_LE(s->slip10, kMaxSlipDeg) << c.car << " at " << kmh << " km/h";
        // Turning already after half a second, and still turning at one.
        EXPECT_GT(s->yawRate05, 0.0f) << c.car << " at " << kmh << " km/h";
        EXPECT_GT(s->offset10, s->offset05) << c.car << " at " << kmh << " km/h";
    }
}

TEST_P(SteeringTest, KeyboardLaneChangeAt80HoldsTheRoad) {
    const CarCase& c = GetParam();
    auto l = SteerTest::LaneChange(c.car, 80.0f, 3.5f);
    ASSERT_TRUE(l) << c.car;
    EXPECT_TRUE(l->heldRoad) << c.car << ": edge " << l->maxEdge << " m, end " << l->endOffset << " m / "
                             << l->endHeading << " deg";
    EXPECT_GE(l->reached, 0.0f) << c.car;
    EXPECT_LT(l->reached, 2.5f) << c.car;
}

TEST_P(SteeringTest, BackOnTheRoadAfterASideKnock) {
    const CarCase& c = GetParam();
    auto k = SteerTest::Knock(c.car, 50.0f);
    ASSERT_TRUE(k) << c.car;
    EXPECT_TRUE(k->heldRoad) << c.car << ": edge " << k->maxEdge << " m, end " << k->offsetEnd << " m";
    // The spin of the knock is gone by the time the driver reacts.
    EXPECT_LT(std::fabs(k->yawRateEnd), 10.0f) << c.car;
}

INSTANTIATE_TEST_SUITE_P(Cars, SteeringTest, ::testing::ValuesIn(kCars),
                         [](const ::testing::TestParamInfo<CarCase>& info) { return std::string(info.param.car); });

}  // namespace
