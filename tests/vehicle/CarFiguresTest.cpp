// Each car's 0-100 km/h, top speed and 100-0 km/h braking, measured by the
// car test on the real physics, sit inside the figures of real cars of its
// class, and clear of the band's edges: the bands are typical cars, not
// limits to sit on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/tools/CarTest.h"
#include "progress/SaveController.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "vehicle/bike/BikeDescription.h"
#include "vehicle/cars/CarDescription.h"

namespace {

struct Range {
    float lo, hi;
    // Kept this share of the band's width clear of either edge.
    static constexpr float kMargin = 0.15f;
    float Low() const { return lo + (hi - lo) * kMargin; }
    float High() const { return hi - (hi - lo) * kMargin; }
};

struct Band {
    const char* car;
    Range zeroTo100;    // s
    Range topSpeed;     // km/h
    Range braking;      // m from 100 km/h
};

// Real cars of each class (small sedan, light off-roader, rally build,
// sports car, delivery van, large SUV, 600 cc sport bike).
const Band kBands[] = {
    {"Velk86_Stock", {9.0f, 13.0f}, {170.0f, 190.0f}, {40.0f, 45.0f}},
    {"ZUV_4x4", {12.0f, 16.0f}, {140.0f, 160.0f}, {40.0f, 45.0f}},
    {"S34_Race", {3.0f, 4.5f}, {250.0f, 290.0f}, {32.0f, 36.0f}},
    {"Sport", {4.5f, 5.5f}, {250.0f, 280.0f}, {33.0f, 37.0f}},
    {"Van", {15.0f, 20.0f}, {150.0f, 165.0f}, {42.0f, 45.0f}},
    {"Suv", {8.0f, 10.0f}, {190.0f, 210.0f}, {38.0f, 42.0f}},
    {"V600_Moto", {3.0f, 3.5f}, {250.0f, 265.0f}, {35.0f, 40.0f}},
};

void UseContent() {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    platform::Preferences::UseInMemory();
    Game::SaveController::SetIsKeyboardHelperAccepted(true);
}

class CarFigures : public ::testing::TestWithParam<Band> {
protected:
    void SetUp() override { UseContent(); }
};

void ExpectWithin(const char* what, float value, const Range& r) {
    EXPECT_GE(value, r.Low()) << what << " " << value << " is below " << r.Low() << " (band " << r.lo << "-" << r.hi << ")";
    EXPECT_LE(value, r.High()) << what << " " << value << " is above " << r.High() << " (band " << r.lo << "-" << r.hi << ")";
}

TEST_P(CarFigures, SitInsideTheirClassBand) {
    const Band& band = GetParam();
    const auto r = Game::CarTest::Run(band.car);
    ASSERT_TRUE(r.has_value()) << band.car << " could not be built";
    ASSERT_TRUE(r->zeroTo100.has_value()) << band.car << " never reached 100 km/h";
    ASSERT_TRUE(r->braking100To0.has_value()) << band.car << " never stopped from 100 km/h";
    ExpectWithin("0-100 km/h (s)", *r->zeroTo100, band.zeroTo100);
    ExpectWithin("top speed (km/h)", r->topSpeedKmh, band.topSpeed);
    ExpectWithin("100-0 km/h (m)", *r->braking100To0, band.braking);
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CarFigures, ::testing::ValuesIn(kBands),
                         [](const ::testing::TestParamInfo<Band>& info) { return std::string(info.param.car); });

// A car added to the game gets its band here too.
TEST(CarFiguresTable, HoldsEveryCarAndMotorcycle) {
    UseContent();
    std::vector<std::string> all = Velk::CarDescription::CarTypes();
    for (const auto& bike : Velk::BikeDescription::BikeTypes()) all.push_back(bike);
    ASSERT_FALSE(all.empty());
    for (const auto& car : all)
        EXPECT_TRUE(std::any_of(std::begin(kBands), std::end(kBands), [&](const Band& b) { return car == b.car; }))
            << car << " has no band";
}

}  // namespace
