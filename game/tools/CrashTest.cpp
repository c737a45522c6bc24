/*
 * Drives a car into a wall at a fixed speed and reports what broke and what the deformation cost.
 * Run builds a fresh world for each hit, lets the car settle, carries it to the wall, then brakes
 * and keeps stepping so that parts can come to rest before Tally counts them. Deformation time is
 * collected step by step from the damage controller's running total. Main repeats this for each
 * chosen car at each speed and prints the results as table rows or JSON.
 */
#include "game/tools/CrashTest.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "game/tools/TestDriver.h"
#include "platform/app/CommandLine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "vehicle/cars/CarDescription.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/damage/DetachableObject.h"
#include "vehicle/damage/LightObject.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Game {

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kRunUp = 20.0f;       // m from the nose to the wall
constexpr int kSettleSteps = 50;      // on the springs before the run
constexpr int kAfterHitSteps = 150;   // parts hang, swing and fall
// Ends the approach even if the wall is not reached.
constexpr int kMaxRunUpSteps = 500;

// Sorts its own copy, so the caller's samples keep their order. An even count takes the mean of
// the middle two: 1, 2, 4, 9 gives 3.
float Median(std::vector<float> v) {
    if (v.empty()) return 0.0f;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
}

std::string Fixed(float v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
    return buf;
}

void Tally(const Velk::VehicleDamageController& damage, CrashTestResult& r) {
    r.damage = damage.CurrentDamage;
    // Compares each vertex with its starting place; any difference counts, however small. The
    // lower of the two sizes bounds the loop.
    for (const auto& m : damage.DamageableMeshes)
        for (std::size_t i = 0; i < m.Verts.size() && i < m.InitialVerts.size(); ++i)
            if (m.Verts[i] != m.InitialVerts[i]) ++r.verticesMoved;
    for (const auto& part : damage.DetachableObjects) {
        if (!part) continue;
        if (part->IsDetached()) ++r.partsDetached;
        if (part->IsLoose()) {
            ++r.partsLoose;
            r.looseParts.push_back(part->Name());
        }
    }
    for (const auto& entry : damage.DamageableObjects) {
        // Lamps pass this cast as well as window glass, so both land in brokenParts. The second
        // cast then separates them, and a lamp is not counted as glass.
        auto* glass = dynamic_cast<Velk::GlassDO*>(entry.Object.Get());
        if (!glass || !glass->IsDead()) continue;
        r.brokenParts.push_back(glass->Name());
        if (dynamic_cast<Velk::LightObject*>(glass))
            ++r.lampsBroken;
        else
            ++r.glassBroken;
    }
}

}  // namespace

std::optional<CrashTestResult> CrashTest::Run(const std::string& carType, float speedKmh) {
    Velk::CarBuildOptions build;
    build.startEngineInAwake = true;
    auto carTemplate = Velk::CarTemplates::Make(carType, build);
    if (!carTemplate) return std::nullopt;

    platform::World world;
    world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    for (int i = 0; i < 3; ++i) {
        auto& ground = GameObject::Create("Ground");
        // Three tiles centred at -100, 0 and 100 cover z from -150 to 150, with the top at y = 0.
        ground.GetTransform().SetPosition({0, -0.5f, -100.0f + 100.0f * static_cast<float>(i)});
        ground.AddComponent<platform::BoxCollider>().SetSize({100.0f, 1.0f, 100.0f});
    }
    auto& root = platform::Instantiate(*carTemplate, Vector3::zero, platform::Quaternion::identity);
    auto* car = root.GetComponent<Velk::CarController>();
    auto* damage = root.GetComponent<Velk::VehicleDamageController>();
    auto* rb = root.GetComponent<platform::Rigidbody>();
    // The run needs all three: the controller to brake, the damage to read and the body to push.
    if (!car || !damage || !rb) return std::nullopt;
    auto& driver = root.AddComponent<TestDriver>();
    car->CarControl = &driver;

    // Right as a world position only because the car stands unturned at the origin.
    const float nose = car->Bounds().center.z + car->Bounds().extents.z;
    auto& wall = GameObject::Create("Wall");
    // The wall is 1 m thick, so the extra 0.5 puts its near face exactly kRunUp ahead of the nose.
    // At 3 m high and centred at 1.5, it stands on the ground.
    wall.GetTransform().SetPosition({0, 1.5f, nose + kRunUp + 0.5f});
    wall.AddComponent<platform::BoxCollider>().SetSize({12.0f, 3.0f, 1.0f});

    bool hit = false;
    car->CollisionAction.Subscribe([&](Velk::VehicleController*, const platform::Collision& c) {
        // Contacts with anything but the wall, such as the ground, do not end the approach.
        if (c.GetGameObject() == &wall) hit = true;
    });

    // Ticks the world directly, so settling adds nothing to the timings.
    for (int i = 0; i < kSettleSteps; ++i) world.Tick(kStep);
    std::vector<float> stepMs;
    double last = damage->DeformSeconds;
    auto step = [&] {
        world.Tick(kStep);
        const double now = damage->DeformSeconds;
        // The growth of the total is this step's cost: from 0.0100 to 0.0125 s is 2.5 ms. Steps
        // without deformation are left out, or the many idle ones would pull the median to zero.
        if (now > last) stepMs.push_back(static_cast<float>((now - last) * 1000.0));
        last = now;
    };
    const float speed = speedKmh / 3.6f;
    // Held at speed up to the wall: the run measures the hit, not the launch.
    for (int i = 0; i < kMaxRunUpSteps && !hit; ++i) {
        // Set again before each step, so drag, slopes of the suspension or engine braking cannot
        // alter the impact speed. Zero spin keeps the nose square to the wall. Once the hit is
        // seen, the car is left to the physics.
        rb->SetVelocity(root.GetTransform().Forward() * speed);
        rb->SetAngularVelocity(Vector3::zero);
        step();
    }
    driver.brake = 1.0f;
    for (int i = 0; i < kAfterHitSteps; ++i) step();

    CrashTestResult r;
    r.car = carType;
    r.speedKmh = speedKmh;
    Tally(*damage, r);
    r.deformMsMedian = Median(stepMs);
    // An empty list has no largest element to read, so it reports 0.
    r.deformMsMax = stepMs.empty() ? 0.0f : *std::max_element(stepMs.begin(), stepMs.end());
    return r;
}

// Leaves out the loose parts and broken lamps, which the table does show.
std::string CrashTest::ToJson(const CrashTestResult& r) {
    return "{\"car\":\"" + r.car + "\",\"speed_kmh\":" + Fixed(r.speedKmh, 0) + ",\"damage\":" + Fixed(r.damage, 1) +
           ",\"vertices_moved\":" + std::to_string(r.verticesMoved) + ",\"parts_detached\":" +
           std::to_string(r.partsDetached) + ",\"glass_broken\":" + std::to_string(r.glassBroken) +
           ",\"deform_ms_median\":" + Fixed(r.deformMsMedian, 3) + ",\"deform_ms_max\":" + Fixed(r.deformMsMax, 3) + "}";
}

std::string CrashTest::TableHeader() {
    return "car            km/h    damage  vertices  loose  detached  glass  lamps  deform ms median / max";
}

std::string CrashTest::ToTableRow(const CrashTestResult& r) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%-14s %4.0f  %8.1f  %8d  %5d  %8d  %5d  %5d  %8.3f / %.3f", r.car.c_str(),
                  static_cast<double>(r.speedKmh), static_cast<double>(r.damage), r.verticesMoved, r.partsLoose,
                  r.partsDetached, r.glassBroken, r.lampsBroken, static_cast<double>(r.deformMsMedian),
                  static_cast<double>(r.deformMsMax));
    return buf;
}

// Gives one indented line such as "    broken: A B; loose: C", or an empty string when nothing
// broke, so Main prints no blank line.
std::string CrashTest::PartsLine(const CrashTestResult& r) {
    std::string line;
    auto list = [&line](const char* label, const std::vector<std::string>& names) {
        if (names.empty()) return;
        line += line.empty() ? "    " : "; ";
        line += label;
        for (const auto& n : names) line += " " + n;
    };
    list("broken:", r.brokenParts);
    list("loose:", r.looseParts);
    return line.empty() ? line : line + "\n";
}

int CrashTest::Main(const platform::CommandLineOptions& options) {
    std::vector<std::string> cars;
    const auto& known = Velk::CarDescription::CarTypes();
    if (options.crashTest == "all") {
        cars = known;
    } else if (std::find(known.begin(), known.end(), options.crashTest) != known.end()) {
        cars.push_back(options.crashTest);
    } else {
        std::fprintf(stderr, "Unknown car \"%s\"; one of:", options.crashTest.c_str());
        for (const auto& k : known) std::fprintf(stderr, " %s", k.c_str());
        std::fprintf(stderr, " or all\n");
        return 2;
    }
    if (!options.json) std::printf("%s\n", TableHeader().c_str());
    int code = 0;
    for (const auto& car : cars)
        for (float speed : kSpeedsKmh) {
            auto r = Run(car, speed);
            if (!r) {
                std::fprintf(stderr, "%s: the car could not be built (see the log)\n", car.c_str());
                // The remaining speeds and cars still run; the failure shows in the exit code.
                code = 1;
                continue;
            }
            std::printf("%s\n", (options.json ? ToJson(*r) : ToTableRow(*r)).c_str());
            // Kept out of JSON mode, where each output line is one object.
            if (!options.json) std::printf("%s", PartsLine(*r).c_str());
            std::fflush(stdout);
        }
    return code;
}

}  // namespace Game
