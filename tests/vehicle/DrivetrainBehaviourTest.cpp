// What the driver feels of the drivetrain, on a shipped car on flat ground:
// when the automatic gearbox shifts and when it holds, the torque gap of a
// shift, ABS, traction control, boost, turbo, the speed limit, steering over
// speed, counter-steer in a slide and the hand brake.
#include "tests/vehicle/CarDrivingFixture.h"

#include <algorithm>
#include <vector>

#include "vehicle/AntiLockBrake.h"

using namespace Velk;
using namespace car_driving;

namespace {

float MeanDriveSlip(const CarController& car) {
    float sum = 0.0f;
    for (const auto& w : car.DriveWheels()) sum += w->ForwardSlipNormalized;
    return car.DriveWheels().empty() ? 0.0f : sum / static_cast<float>(car.DriveWheels().size());
}

float DriveTorque(const CarController& car) { return car.DriveWheels().front()->GetWheelCollider()->MotorTorque(); }

}  // namespace

// The gearbox shifts up at RPMToNextGear only with a drive wheel on the
// ground and none spinning; otherwise it holds first however high the revs.
TEST_F(CarDriving, UpshiftWaitsForGripAndGround) {
    struct Case {
        const char* name;
        bool ice, air;
        bool shifts;
    };
    const Case cases[] = {
        {"on dry ground", false, false, true},
        {"drive wheels spinning on ice", true, false, false},
        {"all wheels in the air", false, true, false},
    };
    // Side by side in one world, 40 m apart.
    std::vector<CarController*> cars;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float x = -40.0f + 40.0f * static_cast<float>(i);
        auto& car = Spawn("Velk86_Stock", true, Quaternion::identity, {x, c.air ? 3.0f : 0.02f, 0});
        if (c.air) car.RB()->SetUseGravity(false);
        if (c.ice) PutOnIce(car);
        cars.push_back(&car);
    }
    Run(1.0f);
    for (auto* car : cars) DriverOf(*car).throttle = 1.0f;
    std::vector<int> highest(cars.size(), 0);
    std::vector<float> maxRpm(cars.size(), 0.0f);
    for (int step = 0; step < 200; ++step) {
        world.Tick(kStep);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            highest[i] = std::max(highest[i], cars[i]->CurrentGear());
            maxRpm[i] = std::max(maxRpm[i], cars[i]->EngineRPM());
        }
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].shifts) {
            EXPECT_GE(highest[i], 2);
        } else {
            EXPECT_EQ(highest[i], 1);
            EXPECT_GT(maxRpm[i], cars[i]->Engine.RPMToNextGear) << "the revs were there to shift";
        }
    }
}

// Slowing down, each gear goes down one at a time, only once the engine
// would turn below RPMToNextGear - RPMToPrevGearDiff in the lower gear.
TEST_F(CarDriving, DownshiftsOneAtATimeOnceTheLowerGearHasRoom) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(1.0f);
    ASSERT_GE(AccelerateTo(car, 110.0f), 110.0f);
    ASSERT_GE(car.CurrentGear(), 3);
    struct Shift {
        int from, to;
        float rpm;
    };
    std::vector<Shift> shifts;
    int gear = car.CurrentGear();
    car.OnChangeGearAction.Subscribe([&](int g) {
        shifts.push_back({gear, g, car.EngineRPM()});
        gear = g;
    });
    driver->throttle = 0.0f;
    driver->brake = 0.25f;
    for (int i = 0; i < 1500 && car.CurrentSpeed() * 3.6f > 20.0f; ++i) world.Tick(kStep);
    ASSERT_LE(car.CurrentSpeed() * 3.6f, 20.0f);
    EXPECT_LE(car.CurrentGear(), 2);
    ASSERT_GE(shifts.size(), 2u);
    const auto& ratios = car.AllGearsRatio();
    for (const auto& s : shifts) {
        SCOPED_TRACE(testing::Message() << s.from << " -> " << s.to << " at " << s.rpm << " rpm");
        EXPECT_EQ(s.to, s.from - 1);
        ASSERT_GE(s.to, 1);
        float after = s.rpm / ratios[static_cast<std::size_t>(s.from + 1)] * ratios[static_cast<std::size_t>(s.to + 1)];
        EXPECT_LT(after, car.Engine.RPMToNextGear - car.Engine.RPMToPrevGearDiff);
        // Not a shift that could have waited: the gear above had been losing revs for a while.
        EXPECT_GT(after, car.Engine.RPMToNextGear - car.Engine.RPMToPrevGearDiff - 1500.0f);
    }
}

// No drive torque while a gear goes in; full torque again once it is in.
TEST_F(CarDriving, NoDriveTorqueWhileAGearGoesIn) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(1.0f);
    driver->throttle = 1.0f;
    int shiftSteps = 0;
    bool torqueBefore = false, torqueAfter = false;
    bool wasShifting = false;
    for (int i = 0; i < 400 && !torqueAfter; ++i) {
        // A step that starts inside a shift drives nothing.
        const bool shifting = car.InChangeGear();
        world.Tick(kStep);
        if (car.CurrentGear() < 2) {
            torqueBefore = torqueBefore || (!shifting && DriveTorque(car) > 0.0f);
            continue;
        }
        if (shifting) {
            ++shiftSteps;
            wasShifting = true;
            EXPECT_EQ(DriveTorque(car), 0.0f) << "step " << i;
        } else if (wasShifting) {
            torqueAfter = DriveTorque(car) > 0.0f;
        }
    }
    EXPECT_TRUE(torqueBefore);
    EXPECT_GE(shiftSteps, static_cast<int>(car.Gearbox.ChangeUpGearTime / kStep) - 1);
    EXPECT_TRUE(torqueAfter);
}

// Stamping on brakes strong enough to lock the wheels at 80 km/h: with ABS a
// wheel whose slip runs past the tyre's peak gets less than the pedal asks,
// so the wheels keep turning.
TEST_F(CarDriving, AbsLetsLockingWheelsTurn) {
    struct Result {
        bool absSeen = false, cutWheelSeen = false;
        int lockedSteps = 0;
    };
    auto& plain = Spawn("Velk86_Stock", true, Quaternion::identity, {-20, 0.02f, 0});
    auto& withAbs = Spawn("Velk86_Stock", true, Quaternion::identity, {20, 0.02f, 0});
    withAbs.Steer.ABS = 1.0f;
    CarController* cars[] = {&plain, &withAbs};
    Result results[2];
    for (auto* car : cars)
        for (const auto& w : car->Wheels) w->MaxBrakeTorque = 12000.0f;
    Run(1.0f);
    for (auto* car : cars) DriverOf(*car).throttle = 1.0f;
    for (int i = 0; i < 1000 && std::min(plain.CurrentSpeed(), withAbs.CurrentSpeed()) * 3.6f < 80.0f; ++i) {
        world.Tick(kStep);
        for (auto* car : cars)
            if (car->CurrentSpeed() * 3.6f >= 80.0f) DriverOf(*car).throttle = 0.0f;
    }
    for (auto* car : cars) {
        DriverOf(*car).throttle = 0.0f;
        DriverOf(*car).brake = 1.0f;
    }
    // A wheel whose slip ran past the peak in the step before is cut below the
    // pedal's torque.
    auto slipShare = [](const Wheel& w) {
        platform::WheelHit hit;
        const auto* c = w.GetWheelCollider();
        if (!c->GetGroundHit(hit)) return 0.0f;
        return std::fabs(hit.forwardSlip) / c->ForwardFriction().extremumSlip;
    };
    std::vector<float> slipBefore;
    int runawaySteps = 0;
    for (int i = 0; i < 400; ++i) {
        slipBefore.clear();
        for (const auto& w : withAbs.Wheels) slipBefore.push_back(slipShare(*w));
        world.Tick(kStep);
        if (withAbs.CurrentSpeed() >= 5.0f && withAbs.CurrentBrake() > 0.0f)
            for (std::size_t w = 0; w < slipBefore.size(); ++w) {
                const Wheel& wheel = *withAbs.Wheels[w];
                if (slipBefore[w] > AntiLockBrake::kRunawayShare) {
                    ++runawaySteps;
                    EXPECT_TRUE(wheel.AntiLockActive()) << "slip share " << slipBefore[w];
                    EXPECT_LT(wheel.AppliedBrakeTorque(), wheel.CurrentBrakeTorque()) << "slip share " << slipBefore[w];
                }
            }
        for (int k = 0; k < 2; ++k) {
            CarController& car = *cars[k];
            if (car.CurrentSpeed() < 5.0f) continue;
            Result& r = results[k];
            r.absSeen = r.absSeen || car.ABSIsActive();
            // Only while the pedal brakes: held at a stop it drives the car in reverse.
            if (car.CurrentBrake() > 0.0f)
                for (const auto& w : car.Wheels)
                    if (w->AntiLockActive()) r.cutWheelSeen = true;
            if (std::fabs(car.Wheels[0]->RPM()) < 1.0f) ++r.lockedSteps;
        }
    }
    const Result& without = results[0];
    const Result& with = results[1];
    EXPECT_FALSE(without.absSeen);
    EXPECT_FALSE(without.cutWheelSeen);
    EXPECT_GT(without.lockedSteps, 10) << "these brakes lock a front wheel without ABS";
    EXPECT_TRUE(with.absSeen);
    EXPECT_TRUE(with.cutWheelSeen);
    EXPECT_LT(with.lockedSteps, without.lockedSteps / 2);
    EXPECT_GT(runawaySteps, 0) << "the brakes are strong enough to run a wheel past its peak";
}

// Full throttle on ice: traction control takes torque away while the drive
// wheels spin, so they spin less than without it.
TEST_F(CarDriving, TractionControlCutsTorqueWhileTheWheelsSpin) {
    struct Result {
        float lowestFactor = 1.0f, meanSlip = 0.0f;
    };
    auto& plain = Spawn("Velk86_Stock", true, Quaternion::identity, {-20, 0.02f, 0});
    auto& withTcs = Spawn("Velk86_Stock", true, Quaternion::identity, {20, 0.02f, 0});
    withTcs.Steer.TCS = 1.0f;
    CarController* cars[] = {&plain, &withTcs};
    Result results[2];
    for (auto* car : cars) PutOnIce(*car);
    Run(1.0f);
    for (auto* car : cars) DriverOf(*car).throttle = 1.0f;
    const int steps = 100;
    float slipBefore = MeanDriveSlip(withTcs);
    int gripSteps = 0, spinSteps = 0;
    for (int i = 0; i < steps; ++i) {
        world.Tick(kStep);
        for (int k = 0; k < 2; ++k) {
            results[k].lowestFactor = std::min(results[k].lowestFactor, cars[k]->TCSMultiplayer());
            results[k].meanSlip += MeanDriveSlip(*cars[k]) / steps;
        }
        // At full strength, full torque below a mean slip of 1, none above 1.5
        // (the step reads the slip its wheels left the step before).
        if (slipBefore < 0.9f) {
            ++gripSteps;
            EXPECT_EQ(withTcs.TCSMultiplayer(), 1.0f) << "slip " << slipBefore;
        } else if (slipBefore > 1.6f) {
            ++spinSteps;
            EXPECT_EQ(withTcs.TCSMultiplayer(), 0.0f) << "slip " << slipBefore;
        }
        slipBefore = MeanDriveSlip(withTcs);
    }
    EXPECT_GT(gripSteps, 0);
    EXPECT_GT(spinSteps, 0);
    const Result& without = results[0];
    const Result& with = results[1];
    EXPECT_EQ(without.lowestFactor, 1.0f);
    ASSERT_GT(without.meanSlip, 1.5f) << "the wheels spin on this ice";
    EXPECT_LT(with.lowestFactor, 0.5f);
    EXPECT_LT(with.meanSlip, without.meanSlip * 0.6f);
}

// Boost adds power for BoostAmount seconds of holding it, then it is spent.
TEST_F(CarDriving, BoostAddsPowerUntilItIsSpent) {
    auto& plain = Spawn("Velk86_Stock", true, Quaternion::identity, {-20, 0.02f, 0});
    Game::TestDriver* plainDriver = driver;
    auto& boosted = Spawn("Velk86_Stock", true, Quaternion::identity, {20, 0.02f, 0});
    ASSERT_TRUE(boosted.Engine.EnableBoost);
    Run(1.0f);
    plainDriver->throttle = driver->throttle = 1.0f;
    driver->boost = true;
    Run(1.0f);
    EXPECT_TRUE(boosted.InBoost());
    EXPECT_FALSE(plain.InBoost());
    EXPECT_NEAR(boosted.BoostAmount(), boosted.Engine.BoostAmount - 1.0f, 0.05f);
    EXPECT_GT(boosted.CurrentSpeed(), plain.CurrentSpeed() * 1.1f);
    Run(boosted.Engine.BoostAmount);
    EXPECT_EQ(boosted.BoostAmount(), 0.0f);
    EXPECT_FALSE(boosted.InBoost()) << "held, but spent";
}

// The turbo spools up with the revs under throttle, drops while a gear goes
// in, and dies away when the throttle is lifted; spooled, it adds torque.
TEST_F(CarDriving, TurboSpoolsWithThrottleAndDropsOnShiftAndLiftOff) {
    auto& car = Spawn("Velk86_Stock", true);
    car.Engine.EnableTurbo = true;
    car.Engine.TurboAdditionalTorque = 0.5f;
    Run(1.0f);
    driver->throttle = 1.0f;
    float beforeShift = 0.0f, lowestInShift = 1.0f;
    for (int i = 0; i < 400 && car.CurrentGear() < 3; ++i) {
        world.Tick(kStep);
        if (car.CurrentGear() == 1 && !car.InChangeGear()) beforeShift = std::max(beforeShift, car.CurrentTurbo());
        if (car.CurrentGear() == 2 && car.InChangeGear()) lowestInShift = std::min(lowestInShift, car.CurrentTurbo());
    }
    EXPECT_GT(beforeShift, 0.5f);
    EXPECT_LT(lowestInShift, beforeShift * 0.3f);
    // Spooled again in the next gear, the turbo adds its share of torque.
    for (int i = 0; i < 200 && (car.InChangeGear() || car.CurrentTurbo() < 0.2f); ++i) world.Tick(kStep);
    ASSERT_FALSE(car.InChangeGear());
    const float spooled = car.CurrentTurbo();
    ASSERT_GE(spooled, 0.2f);
    const float factor = car.Engine.MotorTorqueFromRpmCurve.Evaluate(car.EngineRPM() * 0.001f);
    EXPECT_NEAR(car.CurrentMotorTorque(), factor * (1.0f + spooled * 0.5f), 1e-3f);
    driver->throttle = 0.0f;
    Run(0.5f);
    EXPECT_LT(car.CurrentTurbo(), 0.02f);
}

// A car with a speed limit keeps pulling to half of it and tops out below it.
TEST_F(CarDriving, SpeedLimitFadesTheDriveAwayBelowTheLimit) {
    auto& car = Spawn("Velk86_Stock", true);
    car.Engine.SpeedLimit = 20.0f;
    Run(1.0f);
    EXPECT_GE(AccelerateTo(car, 36.0f, 10.0f), 36.0f) << "full pull to half the limit";
    Run(15.0f);
    EXPECT_LT(car.CurrentSpeed(), 20.0f);
    EXPECT_GT(car.CurrentSpeed(), 10.0f);
}

// Full lock turns the front wheels less the faster the car goes.
TEST_F(CarDriving, FullLockNarrowsWithSpeed) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(1.0f);
    driver->throttle = 0.3f;
    Run(0.5f);
    ASSERT_EQ(car.CurrentGear(), 1);
    driver->throttle = 0.0f;
    driver->steer = 1.0f;
    const float speeds[] = {3.0f, 10.0f, 20.0f, 35.0f};
    float previous = car.Steer.MaxSteerAngle + 1.0f;
    for (float speed : speeds) {
        for (int i = 0; i < 50; ++i) {
            HoldVelocity(car, {0, 0, speed});
            world.Tick(kStep);
        }
        const float lock = car.Steer.MaxSteerAngle * car.Steer.SteerLimitCurve.Evaluate(speed);
        EXPECT_NEAR(car.CurrentSteerAngle(), lock, 0.5f) << speed << " m/s";
        EXPECT_LT(car.CurrentSteerAngle(), previous) << speed << " m/s";
        EXPECT_NEAR(car.SteeringWheels().front()->GetWheelCollider()->SteerAngle(), car.CurrentSteerAngle(), 1e-3f);
        previous = car.CurrentSteerAngle();
    }
    EXPECT_LT(previous, car.Steer.MaxSteerAngle * 0.1f);
}

// In a slide with the hands off, the front wheels turn into the direction of
// travel; steering against it is allowed but starts from there.
TEST_F(CarDriving, WheelsCounterSteerIntoASlide) {
    struct Case {
        float slideDeg;
    };
    const Case cases[] = {{20.0f}, {-20.0f}, {45.0f}};
    std::vector<CarController*> cars;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        cars.push_back(&Spawn("Velk86_Stock", true, Quaternion::identity, {-40.0f + 40.0f * static_cast<float>(i), 0.02f, 0}));
    Run(1.0f);
    for (auto* car : cars) DriverOf(*car).throttle = 0.3f;
    Run(0.5f);
    for (auto* car : cars) {
        DriverOf(*car).throttle = 0.0f;
        ASSERT_EQ(car->CurrentGear(), 1);
    }
    for (int step = 0; step < 50; ++step) {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const float rad = cases[i].slideDeg * 3.14159265f / 180.0f;
            HoldVelocity(*cars[i], {std::sin(rad) * 15.0f, 0, std::cos(rad) * 15.0f});
        }
        world.Tick(kStep);
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const CarController& car = *cars[i];
        const float slide = cases[i].slideDeg;
        SCOPED_TRACE(slide);
        ASSERT_NEAR(car.VelocityAngle(), slide, 1.0f);
        const float expected =
            std::clamp(slide * car.Steer.HelpDriftIntensity, -car.Steer.MaxSteerAngle, car.Steer.MaxSteerAngle);
        EXPECT_GT(car.CurrentSteerAngle() * slide, 0.0f) << "turned into the slide";
        EXPECT_NEAR(car.CurrentSteerAngle(), expected, 2.0f);
    }
}

// The hand brake holds the hand-brake wheels (the rear ones) with their full
// torque and leaves the others free; letting go frees them.
TEST_F(CarDriving, HandBrakeLocksOnlyTheHandBrakeWheels) {
    auto& car = Spawn("Velk86_Stock", true);
    Run(1.0f);
    AccelerateTo(car, 60.0f);
    driver->throttle = 0.0f;
    driver->handBrake = true;
    const float before = car.CurrentSpeed();
    Run(1.0f);
    EXPECT_TRUE(car.InHandBrake());
    for (const auto& w : car.Wheels) {
        SCOPED_TRACE(w->Name());
        EXPECT_EQ(w->CurrentBrakeTorque(), w->HandBrakeWheel ? w->MaxBrakeTorque : 0.0f);
        if (w->HandBrakeWheel) {
            EXPECT_LT(std::fabs(w->RPM()), 5.0f) << "held still";
        } else {
            EXPECT_GT(std::fabs(w->RPM()), 50.0f) << "still rolling";
        }
    }
    EXPECT_LT(car.CurrentSpeed(), before - 3.0f);
    driver->handBrake = false;
    Run(0.1f);
    for (const auto& w : car.Wheels) EXPECT_EQ(w->CurrentBrakeTorque(), 0.0f) << w->Name();
    // Blocked controls hold nothing either.
    driver->handBrake = true;
    car.BlockControl = true;
    Run(0.1f);
    EXPECT_FALSE(car.InHandBrake());
    for (const auto& w : car.Wheels) EXPECT_EQ(w->CurrentBrakeTorque(), 0.0f) << w->Name();
}

// A body with a drivetrain but no drive wheels (a cart, a wreck that lost
// them) has no torque to share out: nothing turns infinite or NaN.
TEST_F(CarDriving, WithoutDriveWheelsThereIsNoTorqueToShare) {
    auto& car = Spawn("Velk86_Stock", true);
    for (const auto& w : car.Wheels) w->DriveWheel = false;
    car.Awake();  // the drivetrain's set-up reads the wheels again
    ASSERT_TRUE(car.DriveWheels().empty());
    EXPECT_EQ(car.MaxMotorTorquePerWheel(), 0.0f);
    Run(0.5f);
    driver->throttle = 1.0f;
    Run(2.0f);
    EXPECT_TRUE(std::isfinite(car.EngineRPM()));
    EXPECT_TRUE(std::isfinite(car.CurrentMotorTorque()));
    for (const auto& w : car.Wheels) EXPECT_EQ(w->GetWheelCollider()->MotorTorque(), 0.0f) << w->Name();
    EXPECT_LT(car.CurrentSpeed(), 0.5f);
}
