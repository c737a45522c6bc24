// Anti-lock braking: the per-wheel limit on its own, then every shipped car
// stopping from 100 km/h with it and without it, steering while it brakes,
// and the same stop whatever the frame rate.
#include "tests/vehicle/CarDrivingFixture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "vehicle/AntiLockBrake.h"

using namespace Velk;
using namespace car_driving;

namespace {

constexpr float kKmh = 3.6f;

// A wheel of 0.2 peak slip whose tyre holds 1,500 N·m at its peak, at 20 m/s.
AntiLockBrake::Reading Rolling(float slip) {
    AntiLockBrake::Reading r;
    r.grounded = true;
    r.slip = slip;
    r.peakSlip = 0.2f;
    r.peakTorque = 1500.0f;
    r.speed = 20.0f;
    return r;
}

// A controller that has just caught a locked wheel: it holds the brake now.
AntiLockBrake Held() {
    AntiLockBrake abs;
    abs.Limit(Rolling(-1.0f), 9600.0f, 1.0f, kStep);
    return abs;
}

}  // namespace

TEST(AntiLockBrake, PassesTheBrakeWhereThereIsNothingToHold) {
    struct Case {
        const char* name;
        AntiLockBrake::Reading reading;
        float requested, strength;
    };
    AntiLockBrake::Reading airborne = Rolling(-1.0f);
    airborne.grounded = false;
    AntiLockBrake::Reading stopping = Rolling(-1.0f);
    stopping.speed = 1.0f;
    AntiLockBrake::Reading noReading = Rolling(std::nanf(""));
    AntiLockBrake::Reading unloaded = Rolling(-1.0f);
    unloaded.peakTorque = 0.0f;
    const Case cases[] = {
        {"switched off, wheel locked", Rolling(-1.0f), 9600.0f, 0.0f},
        {"wheel in the air", airborne, 9600.0f, 1.0f},
        {"car all but stopped", stopping, 9600.0f, 1.0f},
        {"slip not a number", noReading, 9600.0f, 1.0f},
        {"no load on the wheel", unloaded, 9600.0f, 1.0f},
        {"a hard brake on a wheel still far from its peak", Rolling(-0.05f), 9600.0f, 1.0f},
        {"rolling under the peak, brake below the tyre's torque", Rolling(-0.15f), 1000.0f, 1.0f},
    };
    for (const Case& c : cases) {
        AntiLockBrake abs;
        EXPECT_EQ(abs.Limit(c.reading, c.requested, c.strength, kStep), c.requested) << c.name;
        EXPECT_FALSE(abs.Active()) << c.name;
    }
}

// A locked wheel is let go below the torque the tyre holds at its peak, so
// the tyre spins it back up. Either direction of travel.
TEST(AntiLockBrake, LetsALockedWheelTurnAgainWithinAStep) {
    for (float slip : {-1.0f, 1.0f}) {
        AntiLockBrake abs;
        float limit = abs.Limit(Rolling(slip), 9600.0f, 1.0f, kStep);
        EXPECT_TRUE(abs.Active()) << slip;
        EXPECT_LE(limit, 0.85f * 1500.0f) << slip;
        EXPECT_GT(limit, 0.5f * 1500.0f) << "a release to nothing throws the braking away; slip " << slip;
    }
}

// Once a wheel is held: under the peak the trim on the peak torque creeps up;
// at the target or just past the peak it stays put; running away takes it down.
TEST(AntiLockBrake, TrimsTheLimitByTheSlip) {
    struct Case {
        const char* name;
        float slip;
        int moves;  // -1 down, 0 stays, +1 up
    };
    const float target = AntiLockBrake::TargetShare(1.0f) * 0.2f;
    const Case cases[] = {
        {"far under the peak", -0.05f, +1},
        {"at the target", -target, 0},
        {"just past the peak", -0.22f, 0},
        {"running away towards a lock", -0.3f, -1},
        {"locked", -1.0f, -1},
    };
    for (const Case& c : cases) {
        AntiLockBrake abs = Held();
        abs.Limit(Rolling(c.slip), 9600.0f, 1.0f, kStep);
        const float first = abs.Gain();
        abs.Limit(Rolling(c.slip), 9600.0f, 1.0f, kStep);
        const float second = abs.Gain();
        if (c.moves > 0) {
            EXPECT_GT(second, first) << c.name;
        } else if (c.moves == 0) {
            EXPECT_FLOAT_EQ(second, first) << c.name;
        } else {
            EXPECT_LT(second, first) << c.name;
        }
        EXPECT_TRUE(abs.Active()) << c.name;
    }
    AntiLockBrake abs = Held();
    for (int i = 0; i < 2000; ++i) abs.Limit(Rolling(-0.01f), 9600.0f, 1.0f, kStep);
    EXPECT_FLOAT_EQ(abs.Gain(), AntiLockBrake::kMaxGain);
    for (int i = 0; i < 2000; ++i) abs.Limit(Rolling(-1.0f), 9600.0f, 1.0f, kStep);
    EXPECT_FLOAT_EQ(abs.Gain(), AntiLockBrake::kMinGain);
}

// A brake still building up below the limit must not wind the limit up: when
// it gets there the wheel would be pushed past the peak.
TEST(AntiLockBrake, ABuildingBrakeDoesNotWindTheLimitUp) {
    AntiLockBrake abs = Held();
    const float gain = abs.Gain();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(abs.Limit(Rolling(-0.12f), 500.0f, 1.0f, kStep), 500.0f);
    EXPECT_FLOAT_EQ(abs.Gain(), gain);
}

TEST(AntiLockBrake, AWeakerSystemLetsTheTyreSlideFurther) {
    EXPECT_LT(AntiLockBrake::TargetShare(1.0f), 1.0f);
    EXPECT_GT(AntiLockBrake::TargetShare(0.5f), AntiLockBrake::TargetShare(1.0f));
    EXPECT_FLOAT_EQ(AntiLockBrake::TargetShare(2.0f), AntiLockBrake::TargetShare(1.0f));
    EXPECT_FLOAT_EQ(AntiLockBrake::TargetShare(std::nanf("")), AntiLockBrake::TargetShare(0.0f));
}

namespace {

struct Stop {
    float metres = 0.0f;   // from 100 km/h, scaled to exactly 100
    bool lampSeen = false;
    bool stopped = false;
};

// Full throttle to 100 km/h on flat asphalt (or for `throttleSeconds`, a
// whole number of physics steps), then the brake pedal to the floor until the
// car stands, ticking the world in frames of `frame` seconds.
class AntiLockCar : public CarDriving {
protected:
    Stop StopFrom100(const std::string& type, float abs, float frame = kStep, float throttleSeconds = 0.0f) {
        auto& car = Spawn(type, true);
        car.Steer.ABS = abs;
        auto& d = DriverOf(car);
        for (int i = 0; i < 50; ++i) world.Tick(kStep);
        d.throttle = 1.0f;
        Stop s;
        // The body's own step pose: between steps the transform shows a blend for drawing.
        auto forward = [&] { return Vector3::Dot(car.RB()->Velocity(), car.RB()->Rotation() * Vector3::forward); };
        bool braking = false;
        float v0 = 0.0f;
        Vector3 from;
        double elapsed = 0.0;
        for (int i = 0; i < static_cast<int>(60.0f / frame); ++i) {
            world.Tick(frame);
            elapsed += frame;
            const bool time = throttleSeconds > 0.0f ? elapsed >= throttleSeconds - 1e-4 : forward() * kKmh >= 100.0f;
            if (!braking && time) {
                braking = true;
                v0 = forward();
                from = car.RB()->Position();
                d.throttle = 0.0f;
                d.brake = 1.0f;
            } else if (braking) {
                s.lampSeen = s.lampSeen || car.ABSIsActive();
                if (car.CurrentSpeed() < 0.3f) {
                    const float ratio = 100.0f / kKmh / v0;
                    s.metres = Vector3::Distance(from, car.RB()->Position()) * ratio * ratio;
                    s.stopped = true;
                    break;
                }
            }
        }
        Remove(car);
        return s;
    }

    // A finished run leaves the world, so no run depends on the ones before.
    void Remove(CarController& car) {
        platform::Object::Destroy(car.GetGameObject());
        world.Tick(kStep);
    }
};

// The motorcycle brakes by its own rule (the brakes ease as the rear wheel lifts).
const char* const kCars[] = {"Velk86_Stock", "ZUV_4x4", "S34_Race", "Sport", "Van", "Suv"};

}  // namespace

// With anti-lock the tyres brake at their peak instead of sliding locked: the
// stop is never longer, for every car.
TEST_F(AntiLockCar, StopsFrom100NoLaterThanLockedWheels) {
    for (const char* type : kCars) {
        const Stop locked = StopFrom100(type, 0.0f);
        const Stop held = StopFrom100(type, 1.0f);
        std::printf("%-13s 100-0 locked %.1f m, anti-lock %.1f m\n", type, locked.metres, held.metres);
        ASSERT_TRUE(locked.stopped && held.stopped) << type;
        EXPECT_LE(held.metres, locked.metres) << type;
        EXPECT_TRUE(held.lampSeen) << type;
        EXPECT_FALSE(locked.lampSeen) << type;
    }
}

namespace {

struct Swerve {
    float sideways = 0.0f;  // m off the straight line 2 s into the stop
    float heading = 0.0f;   // degrees turned by then
};

}  // namespace

// Full brake and full steer together from 100 km/h, as in swerving round
// something in the road: with anti-lock the front tyres keep their sideways
// grip and the car changes lane; with locked wheels it ploughs on.
TEST_F(AntiLockCar, SteersUnderFullBraking) {
    auto swerve = [&](const char* type, float abs) {
        auto& car = Spawn(type, true);
        car.Steer.ABS = abs;
        auto& d = DriverOf(car);
        Run(1.0f);
        AccelerateTo(car, 100.0f);
        const Vector3 from = car.GetTransform().Position();
        const Vector3 ahead = car.GetTransform().Forward();
        d.throttle = 0.0f;
        d.brake = 1.0f;
        d.steer = 1.0f;
        Run(2.0f);
        Swerve s;
        const Vector3 moved = car.GetTransform().Position() - from;
        s.sideways = (moved - ahead * Vector3::Dot(moved, ahead)).Magnitude();
        s.heading = Vector3::Angle(ahead, car.GetTransform().Forward());
        Remove(car);
        return s;
    };
    for (const char* type : kCars) {
        const Swerve locked = swerve(type, 0.0f);
        const Swerve held = swerve(type, 1.0f);
        std::printf("%-13s swerve 2 s into the stop: locked %.2f m %.1f deg, anti-lock %.2f m %.1f deg\n", type,
                    locked.sideways, locked.heading, held.sideways, held.heading);
        // A locked car still turns on the spot (the wheels roll while the brake
        // builds up, and it yaws as it slides), but its path hardly bends.
        EXPECT_GT(held.sideways, 2.5f) << type << ": most of a lane to the side";
        EXPECT_GT(held.sideways, 2.0f * locked.sideways) << type;
    }
}

// The anti-lock brake works in physics steps, never in frames: braking from
// the same moment, the stop is the same at 60 and 30 frames a second as at one
// physics step a frame.
TEST_F(AntiLockCar, StopsTheSameAtAnyFrameRate) {
    const float frames[] = {kStep, 1.0f / 60.0f, 1.0f / 30.0f};
    for (const char* type : {"Sport", "Van"}) {
        std::vector<float> metres;
        for (float frame : frames) {
            // 6 s of throttle: a whole number of steps and of frames at each rate.
            const Stop s = StopFrom100(type, 1.0f, frame, 6.0f);
            ASSERT_TRUE(s.stopped) << type << " at " << 1.0f / frame << " frames a second";
            EXPECT_TRUE(s.lampSeen) << type;
            metres.push_back(s.metres);
        }
        std::printf("%-13s anti-lock stop at 50/60/30 frames a second: %.2f / %.2f / %.2f m\n", type, metres[0],
                    metres[1], metres[2]);
        for (std::size_t i = 1; i < metres.size(); ++i)
            EXPECT_NEAR(metres[i], metres[0], 0.001f * metres[0])
                << type << " at " << 1.0f / frames[i] << " frames a second";
    }
}
