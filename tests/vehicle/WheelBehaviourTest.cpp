// A wheel as the driver feels it: nothing to report in the air, tyres that
// warm in a slide and cool after, sideways grip lost to wheelspin, and the
// anti-roll bar holding the body flat.
#include "tests/vehicle/CarDrivingFixture.h"

#include <algorithm>

#include "vehicle/ground/GroundDetection.h"

using namespace Velk;
using namespace car_driving;

namespace {

// Degrees the body leans about its own forward axis.
float RollDeg(const CarController& car) {
    const Vector3 up = car.GetTransform().Up();
    const Vector3 right = car.GetTransform().Right();
    return std::asin(std::clamp(right.y, -1.0f, 1.0f)) * 180.0f / 3.14159265f * (up.y > 0.0f ? 1.0f : -1.0f);
}

}  // namespace

// Lifted off the ground, a wheel drops the slip, surface and suspension it
// had, so no smoke, skid or surface sound lingers and the gearbox sees it off the ground.
TEST_F(CarDriving, AWheelInTheAirForgetsSlipSurfaceAndSuspension) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(1.0f);
    auto sand = std::make_shared<GroundConfig>();
    for (const auto& w : car.Wheels) {
        ASSERT_TRUE(w->IsGrounded());
        EXPECT_GT(w->SuspensionPos, 0.0f);
    }
    car.RB()->SetUseGravity(false);
    car.RB()->SetPosition(car.GetTransform().Position() + Vector3{0, 3, 0});
    car.RB()->SetVelocity(Vector3::zero);
    for (const auto& w : car.Wheels) {
        w->CurrentForwardSlip = w->CurrentSidewaysSlip = 0.8f;
        w->ForwardSlipNormalized = w->SidewaysSlipNormalized = w->SlipNormalized = 4.0f;
        w->SetCurrentGroundConfig(sand);
    }
    Run(0.1f);
    for (const auto& w : car.Wheels) {
        SCOPED_TRACE(w->Name());
        EXPECT_FALSE(w->IsGrounded());
        EXPECT_EQ(w->CurrentForwardSlip, 0.0f);
        EXPECT_EQ(w->CurrentSidewaysSlip, 0.0f);
        EXPECT_EQ(w->ForwardSlipNormalized, 0.0f);
        EXPECT_EQ(w->SlipNormalized, 0.0f);
        EXPECT_EQ(w->SuspensionPos, 0.0f);
        EXPECT_EQ(w->CurrentGroundConfig(), w->DefaultGroundConfig());
    }
    car.RB()->SetUseGravity(true);
    Run(2.0f);
    for (const auto& w : car.Wheels) {
        EXPECT_TRUE(w->IsGrounded()) << w->Name();
        EXPECT_GT(w->SuspensionPos, 0.0f) << w->Name();
    }
}

// Tyres warm at TemperatureChangeSpeed per second while they slide and cool
// at the same rate once they grip again.
TEST_F(CarDriving, TyresWarmInASlideAndCoolAfter) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(1.0f);
    const float slide = 35.0f * 3.14159265f / 180.0f;
    for (int i = 0; i < 100; ++i) {
        HoldVelocity(car, {std::sin(slide) * 12.0f, 0, std::cos(slide) * 12.0f});
        world.Tick(kStep);
    }
    for (const auto& w : car.Wheels) {
        SCOPED_TRACE(w->Name());
        ASSERT_TRUE(w->HasSideSlip());
        EXPECT_NEAR(w->WheelTemperature, 2.0f * Wheel::TemperatureChangeSpeed, 0.03f);
    }
    const float warm = car.Wheels[0]->WheelTemperature;
    for (int i = 0; i < 50; ++i) {
        HoldVelocity(car, {0, 0, 12.0f});
        world.Tick(kStep);
    }
    for (const auto& w : car.Wheels) {
        SCOPED_TRACE(w->Name());
        EXPECT_FALSE(w->HasSideSlip());
        EXPECT_NEAR(w->WheelTemperature, warm - Wheel::TemperatureChangeSpeed, 0.03f);
    }
}

// Spinning the drive wheels costs them sideways grip (the tail steps out
// under power); rolling, they keep all of the surface's grip.
TEST_F(CarDriving, WheelspinCostsSidewaysGrip) {
    auto& car = Spawn("Velk86_Stock", true);
    PutOnIce(car);
    Run(1.0f);
    auto sideways = [](const Wheel& w) { return w.GetWheelCollider()->SidewaysFriction().stiffness; };
    driver->throttle = 1.0f;
    Run(1.0f);
    for (const auto& w : car.DriveWheels()) {
        SCOPED_TRACE(w->Name());
        ASSERT_GT(w->ForwardSlipNormalized, 2.0f);
        EXPECT_NEAR(sideways(*w), 0.3f * w->GroundStiffness(), 0.01f);
    }
    driver->throttle = 0.0f;
    Run(2.0f);
    for (const auto& w : car.Wheels) {
        SCOPED_TRACE(w->Name());
        ASSERT_LT(w->ForwardSlipNormalized, 1.0f);
        EXPECT_FLOAT_EQ(sideways(*w), w->GroundStiffness());
    }
}

// The same steady roll moment (a hard corner's) leans a car with anti-roll
// bars less than one without.
TEST_F(CarDriving, AntiRollBarsHoldTheBodyFlatter) {
    auto& plain = Spawn("Velk86_Stock", true, Quaternion::identity, {-20, 0.02f, 0});
    auto& barred = Spawn("Velk86_Stock", true, Quaternion::identity, {20, 0.02f, 0});
    for (const auto& w : plain.Wheels) w->AntiRollBar = 0.0f;
    ASSERT_GT(barred.Wheels[0]->AntiRollBar, 0.0f);
    Run(1.0f);
    for (int i = 0; i < 100; ++i) {
        for (auto* car : {&plain, &barred})
            car->RB()->AddRelativeTorque({0, 0, car->RB()->Mass() * 9.81f * 0.25f});
        world.Tick(kStep);
    }
    const float plainRoll = std::fabs(RollDeg(plain)), barredRoll = std::fabs(RollDeg(barred));
    EXPECT_GT(plainRoll, 1.0f);
    EXPECT_LT(barredRoll, plainRoll * 0.8f) << plainRoll << " vs " << barredRoll << " deg";
    // Both lean the same way: the bar resists, it does not push over.
    EXPECT_GT(RollDeg(plain) * RollDeg(barred), 0.0f);
}
