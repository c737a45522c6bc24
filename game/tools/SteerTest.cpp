#include "game/tools/SteerTest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <utility>

#include "game/tools/ToolFormat.h"
#include "platform/core/Mathf.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Json.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/cars/CarTemplates.h"

namespace Game {

using ToolFormat::Fixed;

using platform::KeyCode;
using platform::Mathf;
using platform::Vector3;

namespace {

constexpr float kKmh = 3.6f;
constexpr float kG = 9.81f;

// CRUMPLE_STEER_TEST_TRACE=1 prints the knock run frame by frame to stderr, for tuning.
bool Tracing() {
    static const bool on = ToolFormat::EnvSwitch("CRUMPLE_STEER_TEST_TRACE");
    return on;
}

// Steering from the player's own input component (keys → axis → smoothing),
// pedals from a cruise control.
class CruiseDriver : public platform::Behaviour, public Velk::ICarControl {
public:
    platform::Ref<Velk::CarControllerInput> keys;
    float throttle = 0.0f;
    float brake = 0.0f;

    float Acceleration() const override { return throttle; }
    float BrakeReverse() const override { return brake; }
    float Horizontal() const override { return keys ? keys->Horizontal() : 0.0f; }
    float Pitch() const override { return 0.0f; }
    bool HandBrake() const override { return false; }
    bool Boost() const override { return false; }
};

struct SteerTrack {
    platform::World world;
    platform::InputSystem& input = world.AddSystem(std::make_unique<platform::InputSystem>());
    platform::ScriptedInput script{input};
    platform::Ref<Velk::CarController> car;
    platform::Ref<CruiseDriver> driver;
    float speed = 0.0f;  // m/s the cruise control holds
    float time = 0.0f;   // s since the test input began
    KeyCode held = KeyCode::None;
    int presses = 0;

    explicit SteerTrack(const platform::Template& carTemplate) {
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        input.LoadBindings((platform::DataAssets::ContentRoot() / "input.json").string());
        for (int i = 0; i < 24; ++i) {
            auto& ground = platform::GameObject::Create("Ground");
            ground.GetTransform().SetPosition({0, -0.5f, -100.0f + 200.0f * static_cast<float>(i)});
            ground.AddComponent<platform::BoxCollider>().SetSize({400.0f, 1.0f, 200.0f});
        }
        auto& root = platform::Instantiate(carTemplate, {0, 0.02f, 0.0f}, platform::Quaternion::identity);
        car = root.GetComponent<Velk::CarController>();
        driver = &root.AddComponent<CruiseDriver>();
        auto& keys = platform::GameObject::Create("Input").AddComponent<Velk::CarControllerInput>();
        keys.TargetVehicle = car.Get();
        driver->keys = &keys;
        world.Tick(SteerTest::kFrame);  // the input takes the car at its start; the pedals stay ours
        if (car) car->CarControl = driver.Get();
    }

    bool Ok() const { return car && car->RB(); }
    platform::Rigidbody& RB() { return *car->RB(); }
    float Speed() const { return car->CurrentSpeed(); }
    Vector3 Position() const { return car->GetTransform().Position(); }
    // Degrees off +z, negative to the left.
    float Heading() const {
        Vector3 f = car->GetTransform().Forward();
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
    // Degrees per second, negative turning left.
    float YawRate() { return RB().AngularVelocity().y * Mathf::Rad2Deg; }
    // The farthest body corner from the centre line.
    float Edge() const {
        const auto& b = car->Bounds();
        float edge = 0.0f;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                Vector3 corner = b.center + Vector3{sx * b.extents.x, 0.0f, sz * b.extents.z};
                edge = std::fmax(edge, std::fabs(car->GetTransform().TransformPoint(corner).x));
            }
        return edge;
    }

    void Hold(KeyCode key) {
        if (key == held) return;
        if (held != KeyCode::None) script.Release(held);
        if (key != KeyCode::None) {
            script.Press(key);
            ++presses;
        }
        held = key;
    }

    void Cruise() {
        float v = Speed();
        driver->throttle = Mathf::Clamp01((speed - v) * 0.5f + 0.15f);
        driver->brake = v > speed + 1.0f ? Mathf::Clamp01((v - speed - 1.0f) * 0.2f) : 0.0f;
    }

    void Frame() {
        Cruise();
        world.Tick(SteerTest::kFrame);
        time += SteerTest::kFrame;
    }

    // Straight up to speed on the centre line: the body is held at speed while
    // the gearbox finds its gear, then the cruise control runs on its own.
    void RunUp(float kmh) {
        speed = kmh / kKmh;
        driver->throttle = 0.5f;
        for (int i = 0; i < 30; ++i) world.Tick(SteerTest::kFrame);
        for (int i = 0; i < 240; ++i) {
            RB().SetVelocity(car->GetTransform().Forward() * speed);
            RB().SetAngularVelocity(Vector3::zero);
            world.Tick(SteerTest::kFrame);
        }
        for (int i = 0; i < 120; ++i) {
            Cruise();
            world.Tick(SteerTest::kFrame);
        }
        time = 0.0f;
    }
};

// A keyboard driver: full-lock keys only. He looks a little ahead and keeps a
// key down while the car will miss the line by more than the dead band; he
// sees the car as it was a reaction time ago and holds a key at least a tap long.
struct LineDriver {
    static constexpr float kLook = 0.7f, kDead = 0.35f;
    static constexpr std::size_t kReactionFrames = 9;
    static constexpr int kTapFrames = 6;
    std::deque<float> seen;
    int sinceChange = kTapFrames;

    void Step(SteerTrack& track, float targetX) {
        const Vector3 p = track.Position();
        const Vector3 v = track.RB().Velocity();
        const float turn = track.Speed() * track.RB().AngularVelocity().y;  // sideways acceleration from the yaw
        seen.push_back(p.x + v.x * kLook + 0.5f * turn * kLook * kLook);
        if (seen.size() > kReactionFrames) seen.pop_front();
        const float miss = targetX - seen.front();
        const KeyCode want = miss > kDead ? KeyCode::RightArrow : (miss < -kDead ? KeyCode::LeftArrow : KeyCode::None);
        if (want != track.held && sinceChange >= kTapFrames) {
            track.Hold(want);
            sinceChange = 0;
        }
        ++sinceChange;
    }
};

std::optional<platform::Template> Build(const std::string& carType) {
    platform::Preferences::UseInMemory();
    Velk::CarBuildOptions build;
    build.startEngineInAwake = true;
    build.detailedModel = false;
    return Velk::CarTemplates::Make(carType, build);
}

// A fresh track with the car at `kmh` on the centre line, handed to `measure`;
// nullopt when the car cannot be built.
template <class Measure>
auto AtSpeed(const std::string& carType, float kmh, Measure measure)
    -> std::optional<decltype(measure(std::declval<SteerTrack&>()))> {
    auto t = Build(carType);
    if (!t) return std::nullopt;
    SteerTrack track(*t);
    if (!track.Ok()) return std::nullopt;
    track.RunUp(kmh);
    return measure(track);
}

}  // namespace

std::optional<SteerStepFigures> SteerTest::StepSteer(const std::string& carType, float kmh) {
    return AtSpeed(carType, kmh, [&](SteerTrack& track) {
        SteerStepFigures f;
        f.speedKmh = kmh;
        const float x0 = track.Position().x;
        track.Hold(KeyCode::LeftArrow);
        while (track.time < 1.0f - 1e-4f) {
            track.Frame();
            if (f.yawRate05 == 0.0f && track.time >= 0.5f - 1e-4f) {
                f.yawRate05 = -track.YawRate();
                f.offset05 = x0 - track.Position().x;
            }
        }
        f.yawRate10 = -track.YawRate();
        f.offset10 = x0 - track.Position().x;
        f.lateralG10 = track.Speed() * f.yawRate10 * Mathf::Deg2Rad / kG;
        f.slip10 = std::fabs(track.car->VelocityAngle());
        return f;
    });
}

std::optional<LaneChangeFigures> SteerTest::LaneChange(const std::string& carType, float kmh, float lane) {
    return AtSpeed(carType, kmh, [&](SteerTrack& track) {
        LaneChangeFigures f;
        f.speedKmh = kmh;
        f.lane = lane;
        // Over to the left lane, held, then back to the centre line.
        constexpr float kBack = 5.0f, kEnd = 10.0f;
        LineDriver driver;
        while (track.time < kEnd) {
            driver.Step(track, track.time < kBack ? -lane : 0.0f);
            track.Frame();
            const float x = track.Position().x;
            f.maxEdge = std::fmax(f.maxEdge, track.Edge());
            if (track.time < kBack) {
                if (f.reached < 0.0f && std::fabs(x + lane) < 0.5f) f.reached = track.time;
                f.overshoot = std::fmax(f.overshoot, -x - lane);
            }
        }
        track.Hold(KeyCode::None);
        f.keyPresses = track.presses;
        f.endOffset = track.Position().x;
        f.endHeading = track.Heading();
        f.heldRoad = f.maxEdge <= kRoadWidth * 0.5f && std::fabs(f.endOffset) < 1.0f && std::fabs(f.endHeading) < 5.0f &&
                     f.reached >= 0.0f;
        return f;
    });
}

std::optional<KeySequenceFigures> SteerTest::Keys(const std::string& carType, float kmh, float left, float right) {
    return AtSpeed(carType, kmh, [&](SteerTrack& track) {
        KeySequenceFigures f;
        f.speedKmh = kmh;
        f.left = left;
        f.right = right;
        const float end = left + right + 1.0f;
        while (track.time < end) {
            track.Hold(track.time < left ? KeyCode::LeftArrow : (track.time < left + right ? KeyCode::RightArrow : KeyCode::None));
            track.Frame();
            f.maxEdge = std::fmax(f.maxEdge, track.Edge());
        }
        f.endOffset = track.Position().x;
        f.endHeading = track.Heading();
        return f;
    });
}

std::optional<KnockFigures> SteerTest::Knock(const std::string& carType, float kmh) {
    return AtSpeed(carType, kmh, [&](SteerTrack& track) {
        KnockFigures f;
        f.speedKmh = kmh;
        const float x0 = track.Position().x;
        const float h0 = track.Heading();
        // A corner hit: 3 m/s sideways and a 70 deg/s spin. Throttle only for a
        // moment, then the keyboard driver takes the car back to the centre line.
        track.RB().SetVelocity(track.RB().Velocity() + track.car->GetTransform().Right() * 3.0f);
        track.RB().SetAngularVelocity(track.RB().AngularVelocity() + Vector3{0.0f, 70.0f * Mathf::Deg2Rad, 0.0f});
        constexpr float kHands = 0.6f, kEnd = 6.0f;
        LineDriver driver;
        while (track.time < kEnd) {
            if (track.time >= kHands) driver.Step(track, x0);
            track.Frame();
            if (std::fabs(track.time - kHands) < 0.5f * kFrame) {
                f.headingAfter = track.Heading() - h0;
                f.yawRateEnd = track.YawRate();
            }
            f.maxEdge = std::fmax(f.maxEdge, track.Edge());
            if (Tracing())
                std::fprintf(stderr, "knock t=%.2f heading=%.2f yaw=%.1f slip=%.1f steer=%.2f x=%.2f\n", track.time,
                             track.Heading() - h0, track.YawRate(), track.car->VelocityAngle(),
                             track.car->CurrentSteerAngle(), track.Position().x - x0);
        }
        track.Hold(KeyCode::None);
        f.offsetEnd = track.Position().x - x0;
        f.heldRoad = f.maxEdge <= kRoadWidth * 0.5f && std::fabs(f.offsetEnd) < 1.0f;
        return f;
    });
}

std::optional<SteerTestResult> SteerTest::Run(const std::string& carType) {
    SteerTestResult r;
    r.car = carType;
    for (float kmh : kStepSpeedsKmh) {
        auto s = StepSteer(carType, kmh);
        if (!s) return std::nullopt;
        r.steps.push_back(*s);
    }
    auto lane = LaneChange(carType, 80.0f, 3.5f);
    auto keys = Keys(carType, 50.0f, 0.6f, 1.0f);
    auto knock = Knock(carType, 50.0f);
    if (!lane || !keys || !knock) return std::nullopt;
    r.laneChange = *lane;
    r.keys = *keys;
    r.knock = *knock;
    return r;
}

std::string SteerTest::TableHeader() {
    return "car            step km/h  yaw 0.5/1 s (deg/s)  offset 0.5/1 s (m)  lat g 1 s  slip deg\n"
           "               lane change 80 km/h 3.5 m: reached s, overshoot m, edge m, end m / deg, presses, road\n"
           "               keys 50 km/h 0.6 s left + 1 s right: edge m, end m / deg\n"
           "               knock 50 km/h, hands off 0.6 s, then back to the centre line: heading deg and yaw deg/s "
           "at 0.6 s, edge m, end m, road";
}

std::string SteerTest::ToTableRows(const SteerTestResult& r) {
    std::string out;
    char buf[256];
    for (const auto& s : r.steps) {
        std::snprintf(buf, sizeof buf, "%-14s %9.0f  %8s / %-8s  %7s / %-8s  %9s  %7s\n", r.car.c_str(),
                      static_cast<double>(s.speedKmh), Fixed(s.yawRate05, 1).c_str(), Fixed(s.yawRate10, 1).c_str(),
                      Fixed(s.offset05, 2).c_str(), Fixed(s.offset10, 2).c_str(), Fixed(s.lateralG10, 2).c_str(),
                      Fixed(s.slip10, 1).c_str());
        out += buf;
    }
    const auto& l = r.laneChange;
    std::snprintf(buf, sizeof buf, "%-14s lane change: %s s, %s m, edge %s m, end %s m / %s deg, %d presses, %s\n", "",
                  l.reached < 0.0f ? "never" : Fixed(l.reached, 2).c_str(), Fixed(l.overshoot, 2).c_str(),
                  Fixed(l.maxEdge, 2).c_str(), Fixed(l.endOffset, 2).c_str(), Fixed(l.endHeading, 1).c_str(),
                  l.keyPresses, l.heldRoad ? "on the road" : "OFF THE ROAD");
    out += buf;
    std::snprintf(buf, sizeof buf, "%-14s keys: edge %s m, end %s m / %s deg; knock: %s deg, %s deg/s, edge %s m, end %s m, %s\n",
                  "", Fixed(r.keys.maxEdge, 2).c_str(), Fixed(r.keys.endOffset, 2).c_str(),
                  Fixed(r.keys.endHeading, 1).c_str(), Fixed(r.knock.headingAfter, 1).c_str(),
                  Fixed(r.knock.yawRateEnd, 1).c_str(), Fixed(r.knock.maxEdge, 2).c_str(),
                  Fixed(r.knock.offsetEnd, 2).c_str(), r.knock.heldRoad ? "on the road" : "OFF THE ROAD");
    out += buf;
    return out;
}

std::string SteerTest::ToJson(const SteerTestResult& r) {
    const auto round = ToolFormat::Rounded;
    platform::JsonValue o = platform::JsonValue::MakeObject();
    o.Set("car", r.car);
    platform::JsonValue steps = platform::JsonValue::MakeArray();
    for (const auto& s : r.steps) {
        platform::JsonValue j = platform::JsonValue::MakeObject();
        j.Set("speed_kmh", round(s.speedKmh, 0));
        j.Set("yaw_rate_05_dps", round(s.yawRate05, 1));
        j.Set("yaw_rate_10_dps", round(s.yawRate10, 1));
        j.Set("offset_05_m", round(s.offset05, 2));
        j.Set("offset_10_m", round(s.offset10, 2));
        j.Set("lateral_g_10", round(s.lateralG10, 2));
        j.Set("slip_10_deg", round(s.slip10, 1));
        steps.Push(std::move(j));
    }
    o.Set("step_steer", std::move(steps));
    platform::JsonValue lane = platform::JsonValue::MakeObject();
    lane.Set("reached_s", r.laneChange.reached < 0.0f ? platform::JsonValue() : platform::JsonValue(round(r.laneChange.reached, 2)));
    lane.Set("overshoot_m", round(r.laneChange.overshoot, 2));
    lane.Set("max_edge_m", round(r.laneChange.maxEdge, 2));
    lane.Set("held_road", r.laneChange.heldRoad);
    o.Set("lane_change_80", std::move(lane));
    return o.Dump();
}

}  // namespace Game
