#include "game/tools/CarTest.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "progress/SaveController.h"
#include "game/tools/SteerTest.h"
#include "game/tools/TestDriver.h"
#include "game/tools/ToolFormat.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/storage/Json.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/Wheel.h"
#include "vehicle/bike/BikeController.h"
#include "vehicle/bike/BikeDescription.h"
#include "vehicle/cars/CarTemplates.h"

namespace Game {

using ToolFormat::Fixed;

using platform::Vector3;

namespace {

constexpr float kKmh = 3.6f;

// CRUMPLE_CAR_TEST_TRACE=1 prints every step of the runs to stderr, for tuning.
bool Tracing() {
    static const bool on = ToolFormat::EnvSwitch("CRUMPLE_CAR_TEST_TRACE");
    return on;
}

void TraceStep(const char* run, double t, const Velk::CarController& car) {
    if (!Tracing()) return;
    std::fprintf(stderr, "%s t=%.2f v=%.2f gear=%d rpm=%.0f acc=%.2f brk=%.2f steer=%.1f yaw=%.3f abs=%d |", run, t,
                 car.CurrentSpeed(), car.CurrentGear(), car.EngineRPM(), car.CurrentAcceleration(), car.CurrentBrake(),
                 car.CurrentSteerAngle(), car.RB() ? car.RB()->AngularVelocity().y : 0.0f, car.ABSIsActive() ? 1 : 0);
    for (const auto& wheel : car.Wheels) {
        if (!wheel || !wheel->GetWheelCollider()) continue;
        const auto& wc = *wheel->GetWheelCollider();
        platform::WheelHit hit;
        bool grounded = wc.GetGroundHit(hit);
        std::fprintf(stderr, " [Fs=%.0f sx=%.3f sy=%.3f n=%.2f bt=%.0f mt=%.0f w=%.1f st=%.2f%s]", hit.force,
                     hit.forwardSlip, hit.sidewaysSlip, wheel->ForwardSlipNormalized, wc.BrakeTorque(),
                     wc.MotorTorque(), wc.AngularVelocity(), wc.SidewaysFriction().stiffness, grounded ? "" : " air");
    }
    if (auto* bike = dynamic_cast<const Velk::IBike*>(&car))
        std::fprintf(stderr, " lean=%.1f target=%.1f", const_cast<Velk::IBike*>(bike)->Balance().Lean(),
                     const_cast<Velk::IBike*>(bike)->Balance().TargetLean());
    std::fprintf(stderr, "\n");
}

// One measurement: a fresh world with flat ground and the car at rest on it.
struct Track {
    // Declared first so that it is destroyed last, after the references to its objects.
    platform::World world;
    platform::Ref<Velk::CarController> car;
    platform::Ref<TestDriver> driver;
    double simSeconds = 0.0;

    Track(const platform::Template& carTemplate) {
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        // Tiles, not one huge box: casts against very large boxes lose precision.
        for (int i = 0; i < 36; ++i) {
            auto& ground = platform::GameObject::Create("Ground");
            // Tile centres run from z = -100 to 6900, so the ground spans -200 to 7000 with its
            // top at y = 0. Even 60 s at a steady 400 km/h takes under 6700 m.
            ground.GetTransform().SetPosition({0, -0.5f, -100.0f + 200.0f * static_cast<float>(i)});
            ground.AddComponent<platform::BoxCollider>().SetSize({400.0f, 1.0f, 200.0f});
        }
        auto& root = platform::Instantiate(carTemplate, {0, 0.02f, 0.0f}, platform::Quaternion::identity);
        car = root.GetComponent<Velk::CarController>();
        driver = &root.AddComponent<TestDriver>();
        // From here on the car takes its input from the driver's fields.
        if (car) car->CarControl = driver.Get();
    }

    void Step() {
        world.Tick(CarTest::kStep);
        simSeconds += CarTest::kStep;
    }
    float Speed() const { return car ? car->CurrentSpeed() : 0.0f; }
    // The part of the velocity along the car's nose: sliding sideways adds nothing and rolling
    // backwards is negative.
    float ForwardSpeed() const {
        if (!car || !car->RB()) return 0.0f;
        return Vector3::Dot(car->RB()->Velocity(), car->GetTransform().Forward());
    }
    Vector3 Position() const { return car ? car->GetTransform().Position() : Vector3::zero; }
};

// From rest at full throttle: the time to 100 km/h, top speed, gear changes.
void AccelerationRun(const platform::Template& t, CarTestResult& r, double& sim) {
    Track track(t);
    // Without a controller the run leaves its figures at their defaults.
    if (!track.car) return;
    int lastGear = 0;
    int changes = 0;
    track.car->OnChangeGearAction.Subscribe([&](int gear) {
        // Only a change between two forward gears counts: 0, 1, 2, 3 gives two changes, as pulling
        // away in first is not one.
        if (lastGear >= 1 && gear >= 1) ++changes;
        lastGear = gear;
    });
    for (int i = 0; i < 50; ++i) track.Step();  // settle on the springs
    track.driver->throttle = 1.0f;
    double started = -1.0;
    // 60 s of measuring at 50 steps a second, plus 2 s for the engine to start.
    for (int i = 0; i < 60 * 50 + 100; ++i) {
        track.Step();
        // The clock starts at the first step with the engine on, so the starting time is not
        // charged to the car.
        if (started < 0.0 && track.car->EngineIsOn()) started = track.simSeconds;
        if (started < 0.0) continue;
        double t0 = track.simSeconds - started;
        TraceStep("accel", t0, *track.car);
        if (t0 > 60.0) break;
        float v = track.ForwardSpeed() * kKmh;
        // Taken at the first step at or above 100 km/h, so the time is a multiple of the 0.02 s
        // step.
        if (!r.zeroTo100 && v >= 100.0f) r.zeroTo100 = static_cast<float>(t0);
        r.topSpeedKmh = std::fmax(r.topSpeedKmh, v);
    }
    r.gearChanges = changes;
    sim += track.simSeconds;
}

// Full braking from 100 km/h to rest, scaled to exactly 100 km/h at the start.
void BrakingRun(const platform::Template& t, CarTestResult& r, double& sim) {
    Track track(t);
    if (!track.car) return;
    for (int i = 0; i < 50; ++i) track.Step();
    track.driver->throttle = 1.0f;
    bool braking = false;
    float v0 = 0.0f;
    Vector3 from;
    // The 90 s cover both gaining speed and stopping. A car that does not finish both leaves
    // braking100To0 empty.
    for (int i = 0; i < 90 * 50; ++i) {
        track.Step();
        float v = track.ForwardSpeed();
        if (braking) TraceStep("brake", track.simSeconds, *track.car);
        // Braking begins on the very step that crosses 100 km/h. Speed and position are stored
        // together, before the brake has acted.
        if (!braking && v * kKmh >= 100.0f) {
            braking = true;
            v0 = v;
            from = track.Position();
            track.driver->throttle = 0.0f;
            track.driver->brake = 1.0f;
        } else if (braking && track.Speed() < 0.3f) {
            float d = Vector3::Distance(from, track.Position());
            // Braking distance grows with the square of speed, so a start slightly above 100 km/h
            // is scaled back. From 28 m/s in 40 m: (27.78 / 28)² × 40 gives 39.4 m.
            float ratio = 100.0f / kKmh / v0;
            r.braking100To0 = d * ratio * ratio;
            break;
        }
    }
    sim += track.simSeconds;
}

// Steady cornering on a 40 m circle with the speed raised slowly until the
// car no longer holds the line; the best one-second mean of v·yaw rate.
void SkidPad(const platform::Template& t, CarTestResult& r, double& sim) {
    constexpr float kRadius = 40.0f;
    Track track(t);
    if (!track.car) return;
    auto* car = track.car.Get();
    // The pad measures the tyres: the player's steering limit at speed would
    // stop the driver short of the lock the circle needs.
    car->Steer.EnableSteerLimit = false;
    auto* bike = dynamic_cast<Velk::IBike*>(car);
    const Vector3 start = track.Position();
    const Vector3 centre = start + Vector3{kRadius, 0, 0};
    for (int i = 0; i < 50; ++i) track.Step();
    float target = 8.0f;
    std::deque<float> window;
    double sum = 0.0;
    float best = 0.0f;
    for (int i = 0; i < 90 * 50; ++i) {
        Vector3 p = track.Position();
        Vector3 radial = Vector3{p.x - centre.x, 0, p.z - centre.z};
        float radius = radial.Magnitude();
        // Pure pursuit on the circle: aim at a point a quarter-radius ahead (clockwise).
        float angle = std::atan2(radial.x, radial.z) + 0.35f;
        Vector3 aim = centre + Vector3{std::sin(angle) * kRadius, 0, std::cos(angle) * kRadius};
        Vector3 local = car->GetTransform().InverseTransformPoint(aim);
        float wheelbase = 2.6f;
        float ld2 = local.x * local.x + local.z * local.z;
        float delta = ld2 > 0.01f ? std::atan(2.0f * wheelbase * local.x / ld2) * platform::Mathf::Rad2Deg : 0.0f;
        // The car adds a counter-steer of its own in every slide (its drift help); a driver
        // holding a line steers that much more.
        float assist = platform::Mathf::Clamp(car->VelocityAngle() * car->Steer.HelpDriftIntensity,
                                              -car->Steer.MaxSteerAngle, car->Steer.MaxSteerAngle);
        float full = car->Steer.MaxSteerAngle;
        track.driver->steer = platform::Mathf::Clamp((delta - assist) / full, -1.0f, 1.0f);
        float v = track.Speed();
        track.driver->throttle = platform::Mathf::Clamp01((target - v) * 0.6f);
        track.driver->brake = v > target + 1.5f ? 0.3f : 0.0f;
        target += 0.3f * CarTest::kStep;
        track.Step();
        TraceStep("skid", track.simSeconds, *car);
        // A motorcycle whose tyres let go is down: the line is lost.
        if (bike && bike->Balance().InCrash) break;

        float lateral = v * std::fabs(car->RB()->AngularVelocity().y) / 9.81f;
        bool onLine = std::fabs(radius - kRadius) < 3.0f;
        window.push_back(onLine ? lateral : 0.0f);
        sum += window.back();
        if (window.size() > 50) {
            sum -= window.front();
            window.pop_front();
        }
        if (window.size() == 50) best = std::fmax(best, static_cast<float>(sum / 50.0));
        if (std::fabs(radius - kRadius) > 8.0f && i > 200) break;
    }
    r.lateralG = best;
    sim += track.simSeconds;
}


}  // namespace

std::optional<CarTestResult> CarTest::Run(const std::string& carType) {
    auto carTemplate = Velk::CarTemplates::Make(carType, {false, false});
    if (!carTemplate) return std::nullopt;
    CarTestResult r;
    r.car = carType;
    double sim = 0.0;
    // Wall time includes building the three worlds, not just stepping them.
    auto wallStart = std::chrono::steady_clock::now();
    AccelerationRun(*carTemplate, r, sim);
    BrakingRun(*carTemplate, r, sim);
    SkidPad(*carTemplate, r, sim);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    r.simSpeedX = wall > 0.0 ? static_cast<float>(sim / wall) : 0.0f;
    return r;
}

std::string CarTest::ToJson(const CarTestResult& r) {
    const auto round = ToolFormat::Rounded;
    platform::JsonValue o = platform::JsonValue::MakeObject();
    o.Set("car", r.car);
    o.Set("zero_to_100_s", r.zeroTo100 ? platform::JsonValue(round(*r.zeroTo100, 2)) : platform::JsonValue());
    o.Set("top_speed_kmh", round(r.topSpeedKmh, 1));
    o.Set("braking_100_0_m", r.braking100To0 ? platform::JsonValue(round(*r.braking100To0, 1)) : platform::JsonValue());
    o.Set("lateral_g", round(r.lateralG, 2));
    o.Set("gear_changes", r.gearChanges);
    o.Set("sim_speed_x", round(r.simSpeedX, 0));
    return o.Dump();
}

std::string CarTest::TableHeader() {
    return "car            0-100 km/h  top km/h  100-0 m  lateral g  gear changes  sim speed";
}

std::string CarTest::ToTableRow(const CarTestResult& r) {
    char buf[256];
    // The widths follow the columns of TableHeader; change both together. The temporary strings
    // live until the call ends, so their c_str() pointers hold.
    std::snprintf(buf, sizeof buf, "%-14s %10s  %8s  %7s  %9s  %12d  %8sx", r.car.c_str(),
                  r.zeroTo100 ? (Fixed(*r.zeroTo100, 2) + " s").c_str() : "never", Fixed(r.topSpeedKmh, 1).c_str(),
                  r.braking100To0 ? Fixed(*r.braking100To0, 1).c_str() : "-", Fixed(r.lateralG, 2).c_str(),
                  r.gearChanges, Fixed(r.simSpeedX, 0).c_str());
    return buf;
}

int CarTest::Main(const platform::CommandLineOptions& options) {
    std::vector<std::string> cars;
    // The motorcycles drive the same runs, after the cars.
    std::vector<std::string> all = Velk::CarDescription::CarTypes();
    for (const auto& bike : Velk::BikeDescription::BikeTypes()) all.push_back(bike);
    if (options.carTest == "all") {
        cars = all;
    } else {
        for (const auto& known : all)
            if (known == options.carTest) cars.push_back(known);
        if (cars.empty()) {
            std::fprintf(stderr, "Unknown car \"%s\"; one of:", options.carTest.c_str());
            for (const auto& known : all) std::fprintf(stderr, " %s", known.c_str());
            std::fprintf(stderr, " or all\n");
            return 2;
        }
    }
    // The test's own engine starts must not touch the player's saves.
    platform::Preferences::UseInMemory();
    SaveController::SetIsKeyboardHelperAccepted(true);
    int code = 0;
    if (!options.json) std::printf("%s\n", TableHeader().c_str());
    for (const auto& car : cars) {
        auto r = Run(car);
        if (!r) {
            std::fprintf(stderr, "%s: the car could not be built (see the log)\n", car.c_str());
            code = 1;
            continue;
        }
        std::printf("%s\n", (options.json ? ToJson(*r) : ToTableRow(*r)).c_str());
        std::fflush(stdout);
    }
    // The keyboard's steering at speed, for the cars that built.
    if (!options.json && code == 0) {
        std::printf("\n%s\n", SteerTest::TableHeader().c_str());
        for (const auto& car : cars)
            if (auto s = SteerTest::Run(car)) std::printf("%s", SteerTest::ToTableRows(*s).c_str());
        std::fflush(stdout);
    }
    return code;
}

}  // namespace Game
