#include "tests/vehicle/CarDrivingFixture.h"

#include "platform/core/Random.h"
#include "vehicle/damage/DamageableObject.h"

using namespace Velk;
using namespace car_driving;

TEST_F(CarDriving, StockSedanReaches100FromRestAndShiftsUpTwice) {
    auto& car = Spawn();
    int upshifts = 0, last = 0;
    car.OnChangeGearAction.Subscribe([&](int g) {
        // Leaving neutral for first gear is not counted, as `last` is 0 then; first to second and
        // second to third are.
        if (g > last && last >= 1) ++upshifts;
        last = g;
    });
    Run(1.0f);
    driver->throttle = 1.0f;
    float best = 0.0f;
    // Allows 25 seconds, which include cranking, since this car is spawned with its engine off.
    // 100 km/h is about 27.8 m/s.
    for (int i = 0; i < 25 * 50 && best < 100.0f; ++i) {
        world.Tick(kStep);
        best = std::fmax(best, car.CurrentSpeed() * 3.6f);
    }
    EXPECT_GE(best, 100.0f);
    EXPECT_GE(upshifts, 2);
}

TEST_F(CarDriving, NeverStartedCarStaysPutWithoutFlippingGears) {
    auto& car = Spawn();
    Run(1.0f);
    int changes = 0;
    // Subscribed after the settling second, so changes while the car drops onto its wheels do not
    // count.
    car.OnChangeGearAction.Subscribe([&](int) { ++changes; });
    Vector3 start = car.GetTransform().Position();
    Run(30.0f);
    EXPECT_LT((car.GetTransform().Position() - start).Magnitude(), 0.05f);
    EXPECT_FLOAT_EQ(car.CurrentBrake(), 10.0f);
    EXPECT_EQ(car.CurrentGear(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(CarDriving, CarOnItsRoofIsResetUpright) {
    auto& car = Spawn("Velk86_Stock", true, Quaternion::Euler(0, 30, 180), {0, 1.6f, 0});
    Run(2.0f);
    // Makes sure the car really lies on its roof; if it had rolled back by itself, the reset would
    // prove nothing.
    ASSERT_LT(car.GetTransform().Up().y, -0.5f);
    Vector3 before = car.GetTransform().Position();
    car.ResetVehicle();
    // The reset acts within the call, with no tick in between: upright, 2 units higher, same
    // heading of about 30 degrees, no velocity, neutral gear. The run afterwards lets the car drop
    // and checks that it stays upright.
    EXPECT_GT(car.GetTransform().Up().y, 0.999f);
    EXPECT_NEAR(car.GetTransform().Position().y, before.y + 2.0f, 1e-3f);
    EXPECT_NEAR(car.GetTransform().EulerAngles().y, 30.0f, 2.0f);
    EXPECT_EQ(car.RB()->Velocity().Magnitude(), 0.0f);
    EXPECT_EQ(car.CurrentGear(), 0);
    Run(3.0f);
    EXPECT_GT(car.GetTransform().Up().y, 0.98f);
}

TEST_F(CarDriving, ACarCarriedKinematicallyReadsNoSpeed) {
    // A respawn glides the car 100 m back in a second: the speedometer must not read 360 km/h.
    auto& car = Spawn();
    Run(0.5f);
    car.RB()->SetIsKinematic(true);
    for (int i = 1; i <= 50; ++i) {
        car.RB()->MovePosition({0, 0.5f, -2.0f * static_cast<float>(i)});
        world.Tick(kStep);
        EXPECT_EQ(car.CurrentSpeed(), 0.0f) << "step " << i;
    }
    car.RB()->SetIsKinematic(false);
    car.RB()->SetVelocity({0, 0, 10});
    world.Tick(kStep);
    EXPECT_GT(car.CurrentSpeed(), 5.0f);
}

TEST_F(CarDriving, CrankingNeedsMoreThanHalfThrottleAndTakesTheDelay) {
    auto& car = Spawn();
    Run(0.2f);
    driver->throttle = 0.4f;
    Run(0.5f);
    EXPECT_FALSE(car.IsCranking());
    EXPECT_FALSE(car.EngineIsOn());
    driver->throttle = 0.6f;
    world.Tick(kStep);
    EXPECT_TRUE(car.IsCranking());
    // Part-way through cranking the revs are above zero but below idle. After about 0.6 seconds in
    // all the engine must be on.
    Run(0.25f);
    EXPECT_GT(car.EngineRPM(), 0.0f);
    EXPECT_LT(car.EngineRPM(), car.MinRPM());
    Run(0.35f);
    EXPECT_TRUE(car.EngineIsOn());
}

TEST_F(CarDriving, DamagedEngineFailsToStartInProportion) {
    auto& car = Spawn();
    car.StartEngineDellay = 0.0f;  // each attempt finishes at once
    Run(0.1f);
    // 70 damage leaves 30 percent health, so a start should fail with a chance of 1 - 0.3 = 0.7.
    // The fixed seed repeats the same draws; over 400 attempts the standard deviation is about
    // 0.023, so 0.08 leaves ample room.
    car.EngineDamageableObject->SetDamage(70.0f);
    ASSERT_NEAR(car.EngineDamageableObject->HealthPercent(), 0.3f, 1e-5f);
    platform::Random::InitState(7);
    int failures = 0;
    const int attempts = 400;
    for (int i = 0; i < attempts; ++i) {
        // Stopping first makes each attempt start from an engine that is off.
        car.StopEngine();
        car.StartEngine();
        if (!car.EngineIsOn()) ++failures;
    }
    EXPECT_NEAR(static_cast<float>(failures) / attempts, 0.7f, 0.08f);
}

TEST_F(CarDriving, BrakePedalAtRestSelectsReverseAndSwapsThePedals) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(1.0f);
    driver->brake = 1.0f;
    Run(0.1f);
    EXPECT_EQ(car.CurrentGear(), -1);
    // In reverse the brake pedal acts as the accelerator, so the full pedal arrives as
    // acceleration and no brake is left.
    EXPECT_FLOAT_EQ(car.CurrentAcceleration(), 1.0f);
    EXPECT_FLOAT_EQ(car.CurrentBrake(), 0.0f);
    Run(2.0f);
    EXPECT_EQ(car.VehicleDirection(), -1);
}

TEST_F(CarDriving, BurnoutBrakesOnlyTheUndrivenWheels) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(1.0f);
    driver->throttle = 1.0f;
    driver->brake = 1.0f;
    Run(0.1f);
    // The pedals mean a burnout near standstill, so the car must still be slow when the torques
    // are read. Driven wheels are left free to spin while the others hold the car.
    ASSERT_LT(car.CurrentSpeed(), 5.0f);
    for (const auto& w : car.Wheels) {
        if (w->DriveWheel)
            EXPECT_EQ(w->CurrentBrakeTorque(), 0.0f);
        else
            EXPECT_FLOAT_EQ(w->CurrentBrakeTorque(), w->MaxBrakeTorque);
    }
}

TEST_F(CarDriving, RevLimiterCutsToItsTargetRpm) {
    auto& car = Spawn("Velk86_Stock", true);
    car.Gearbox.AutomaticGearBox = false;  // stays in neutral and revs freely
    Run(0.5f);
    driver->throttle = 1.0f;
    bool cut = false;
    for (int i = 0; i < 200 && !cut; ++i) {
        world.Tick(kStep);
        cut = car.InCutOff();
    }
    ASSERT_TRUE(cut);
    EXPECT_GE(car.EngineRPM(), car.Engine.CutOffRPM);
    // Pulled towards the target for the cut's length, then the engine revs again.
    float lowest = car.EngineRPM();
    int steps = 0;
    while (car.InCutOff() && steps < 100) {
        world.Tick(kStep);
        lowest = std::fmin(lowest, car.EngineRPM());
        ++steps;
    }
    EXPECT_LT(lowest, car.Engine.CutOffRPM);
    EXPECT_NEAR(lowest, car.Engine.TargetCutOffRPM, 200.0f);
    // The cut starts and ends on tick boundaries, so the counted time may exceed its set length by
    // up to two steps.
    EXPECT_LE(steps * kStep, car.Engine.CutOffTime + 2 * kStep);
}

TEST_F(CarDriving, BrakeTorqueRampsUpAndReleasesAtOnce) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(0.5f);
    car.BlockControl = true;  // the car commands no brake of its own
    Wheel& wheel = *car.Wheels[0];
    wheel.MaxBrakeTorque = 1000.0f;
    Run(0.2f);
    ASSERT_EQ(wheel.GetWheelCollider()->BrakeTorque(), 0.0f);
    // The car's step runs before the wheel's: command right after it.
    car.BlockControl = false;
    car.CarControl = nullptr;
    wheel.SetBrakeTorque(1.0f);
    // Called directly and not through a tick, so exactly one step of the ramp is seen: 40 of the
    // commanded 1000. At that pace full torque would take 25 steps, half a second, whereas the
    // release below takes a single call.
    wheel.FixedUpdate();
    EXPECT_NEAR(wheel.GetWheelCollider()->BrakeTorque(), 40.0f, 1e-3f);
    wheel.SetBrakeTorque(0.0f);
    wheel.FixedUpdate();
    EXPECT_EQ(wheel.GetWheelCollider()->BrakeTorque(), 0.0f);
}

TEST_F(CarDriving, DeadWheelFallsOffAndRestoreRefitsIt) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(0.5f);
    Wheel& wheel = *car.Wheels[0];
    auto* view = wheel.WheelView.Get();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->ChildCount(), 0);
    // Kept to measure the bend that death adds and to show that the restore takes it away again.
    Quaternion childBefore = view->GetChild(0)->LocalRotation();
    // Damage equal to the full health kills the wheel within the call. Its collider is switched
    // off, and the visible part leaves the car and gets a Rigidbody of its own, so it can fall
    // freely.
    wheel.SetDamage(wheel.InitHealth());
    EXPECT_TRUE(wheel.IsDead());
    EXPECT_FALSE(wheel.IsGrounded());
    EXPECT_FALSE(wheel.GetWheelCollider()->Enabled());
    EXPECT_EQ(view->Parent(), nullptr);
    EXPECT_NE(view->GetGameObject().GetComponent<platform::Rigidbody>(), nullptr);
    float bend = Quaternion::Angle(childBefore, view->GetChild(0)->LocalRotation());
    EXPECT_NEAR(bend, wheel.MaxVisualDamageAngle, 0.05f);
    // Lets the loose part move away, so the restore has to bring it back and not just reattach it
    // in place.
    Run(0.5f);
    wheel.RestoreObject();
    EXPECT_FALSE(wheel.IsDead());
    EXPECT_TRUE(wheel.Enabled());
    EXPECT_EQ(view->Parent(), &wheel.GetTransform());
    EXPECT_EQ(view->GetGameObject().GetComponent<platform::Rigidbody>(), nullptr);
    EXPECT_LT(Quaternion::Angle(childBefore, view->GetChild(0)->LocalRotation()), 0.01f);
    // The collider is back, but contact with the ground needs physics steps.
    Run(1.0f);
    EXPECT_TRUE(wheel.IsGrounded());
}
