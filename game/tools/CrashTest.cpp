#include "game/tools/CrashTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "game/tools/TestDriver.h"
#include "game/tools/ToolFormat.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "vehicle/bike/BikeDescription.h"
#include "vehicle/cars/CarDescription.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/damage/DetachableObject.h"
#include "vehicle/damage/LightObject.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Game {

using ToolFormat::Fixed;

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


// CRUMPLE_CRASH_TEST_TRACE=1 prints, per part, the damage it took and the
// largest load on its hinge while it hung, for tuning.
bool Tracing() {
    static const bool on = ToolFormat::EnvSwitch("CRUMPLE_CRASH_TEST_TRACE");
    return on;
}

struct HingePeaks {
    std::vector<std::pair<const Velk::DetachableObject*, float>> peaks;
    void Sample(const Velk::VehicleDamageController& damage) {
        for (const auto& part : damage.DetachableObjects) {
            const platform::HingeJoint* hinge = part ? part->Hinge() : nullptr;
            if (!hinge) continue;
            const float f = hinge->CurrentForce().Magnitude();
            auto it = std::find_if(peaks.begin(), peaks.end(), [&](const auto& p) { return p.first == part.Get(); });
            if (it == peaks.end()) peaks.emplace_back(part.Get(), f);
            else it->second = std::max(it->second, f);
        }
    }
    void Print(const Velk::VehicleDamageController& damage, float kmh) const {
        std::fprintf(stderr, "%.0f km/h:", static_cast<double>(kmh));
        for (const auto& part : damage.DetachableObjects) {
            if (!part) continue;
            float peak = 0.0f;
            for (const auto& [p, f] : peaks)
                if (p == part.Get()) peak = f;
            std::fprintf(stderr, "  %s %.0f/%.0f+%.0f/%.0f %s %.0f/%.0f N", part->Name().c_str(),
                         part->LooseForce - part->LooseHealth(), part->LooseForce, part->DamageWhileLoose(), part->TearForce,
                         part->IsDetached() ? "off" : (part->IsLoose() ? "loose" : "on"), peak, part->BreakForce);
        }
        std::fprintf(stderr, "\n");
    }
};

void Tally(const Velk::VehicleDamageController& damage, CrashTestResult& r) {
    r.damage = damage.CurrentDamage;
    for (const auto& m : damage.DamageableMeshes)
        for (std::size_t i = 0; i < m.Verts.size() && i < m.InitialVerts.size(); ++i)
            if (m.Verts[i] != m.InitialVerts[i]) ++r.verticesMoved;
    for (const auto& part : damage.DetachableObjects) {
        if (!part) continue;
        if (part->IsDetached()) {
            ++r.partsDetached;
            r.detachedParts.push_back(part->Name());
        }
        if (part->IsLoose()) {
            ++r.partsLoose;
            r.looseParts.push_back(part->Name());
        }
    }
    for (const auto& entry : damage.DamageableObjects) {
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

std::optional<CrashTestResult> CrashTest::Run(const std::string& carType, float speedKmh, CrashKind kind) {
    Velk::CarBuildOptions build;
    build.startEngineInAwake = true;
    auto carTemplate = Velk::CarTemplates::Make(carType, build);
    if (!carTemplate) return std::nullopt;

    platform::World world;
    world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    world.AddSystem(std::make_unique<platform::AudioRelay>());  // --record-audio hears the crash
    for (int i = 0; i < 3; ++i) {
        auto& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, -100.0f + 100.0f * static_cast<float>(i)});
        ground.AddComponent<platform::BoxCollider>().SetSize({100.0f, 1.0f, 100.0f});
    }
    auto& root = platform::Instantiate(*carTemplate, Vector3::zero, platform::Quaternion::identity);
    auto* car = root.GetComponent<Velk::CarController>();
    auto* damage = root.GetComponent<Velk::VehicleDamageController>();
    auto* rb = root.GetComponent<platform::Rigidbody>();
    if (!car || !damage || !rb) return std::nullopt;
    auto& driver = root.AddComponent<TestDriver>();
    car->CarControl = &driver;

    const platform::Bounds& bounds = car->Bounds();
    const float nose = bounds.center.z + bounds.extents.z;
    auto& wall = GameObject::Create("Wall");
    if (kind == CrashKind::Sideswipe) {
        // A long wall on the right; the car turned towards it meets it with its
        // front corner after the run-up and scrapes along it.
        const float toWall = std::sin(kSideAngleDeg * platform::Mathf::Deg2Rad) * kRunUp;
        wall.GetTransform().SetPosition({bounds.center.x + bounds.extents.x + toWall + 0.5f, 1.5f, 60.0f});
        wall.AddComponent<platform::BoxCollider>().SetSize({1.0f, 3.0f, 160.0f});
        root.GetTransform().SetRotation(platform::Quaternion::Euler(0.0f, kSideAngleDeg, 0.0f));
    } else {
        wall.GetTransform().SetPosition({0, 1.5f, nose + kRunUp + 0.5f});
        wall.AddComponent<platform::BoxCollider>().SetSize({12.0f, 3.0f, 1.0f});
        // The roll-over's wall stands far off: nothing meets it.
        if (kind == CrashKind::Rollover) wall.GetTransform().SetPosition({0, 1.5f, 1000.0f});
    }

    bool hit = false;
    car->CollisionAction.Subscribe([&](Velk::VehicleController*, const platform::Collision& c) {
        if (c.GetGameObject() != &wall || hit) return;
        hit = true;
        // Where to look for the impact in a recording of the runs.
        if (auto* audio = platform::AudioSystem::Current(); audio && audio->IsRecording())
            platform::Log::Info(platform::Format("Crash test: {0} at {1} km/h meets the wall at {2} s of the recording", carType,
                                                 speedKmh, Fixed(audio->RecordedSeconds(), 2)));
    });

    for (int i = 0; i < kSettleSteps; ++i) world.Tick(kStep);
    std::vector<float> stepMs;
    double last = damage->DeformSeconds;
    HingePeaks peaks;
    auto step = [&] {
        world.Tick(kStep);
        if (Tracing()) peaks.Sample(*damage);
        const double now = damage->DeformSeconds;
        if (now > last) stepMs.push_back(static_cast<float>((now - last) * 1000.0));
        last = now;
    };
    const float speed = speedKmh / 3.6f;
    if (kind == CrashKind::Rollover) {
        // Sliding sideways when the wheels trip: it is thrown up rolling towards the slide
        // and lands on its side and roof.
        rb->SetVelocity(root.GetTransform().Right() * speed + Vector3{0.0f, 3.0f, 0.0f});
        rb->SetAngularVelocity(root.GetTransform().Forward() * -6.0f);
        for (int i = 0; i < 2 * kAfterHitSteps; ++i) step();
    } else {
        // Held at speed up to the wall: the run measures the hit, not the launch.
        for (int i = 0; i < kMaxRunUpSteps && !hit; ++i) {
            rb->SetVelocity(root.GetTransform().Forward() * speed);
            rb->SetAngularVelocity(Vector3::zero);
            step();
        }
        // A sideswipe scrapes on along the wall before the brakes go on.
        if (kind == CrashKind::Sideswipe)
            for (int i = 0; i < kAfterHitSteps / 3; ++i) step();
        driver.brake = 1.0f;
        for (int i = 0; i < kAfterHitSteps; ++i) step();
    }
    if (Tracing()) peaks.Print(*damage, speedKmh);

    CrashTestResult r;
    r.car = carType;
    r.kind = kind;
    r.speedKmh = speedKmh;
    Tally(*damage, r);
    r.deformMsMedian = Median(stepMs);
    r.deformMsMax = stepMs.empty() ? 0.0f : *std::max_element(stepMs.begin(), stepMs.end());
    return r;
}

std::string CrashTest::ToJson(const CrashTestResult& r) {
    return "{\"car\":\"" + r.car + "\",\"speed_kmh\":" + Fixed(r.speedKmh, 0) + ",\"damage\":" + Fixed(r.damage, 1) +
           ",\"vertices_moved\":" + std::to_string(r.verticesMoved) + ",\"parts_detached\":" +
           std::to_string(r.partsDetached) + ",\"glass_broken\":" + std::to_string(r.glassBroken) +
           ",\"lamps_broken\":" + std::to_string(r.lampsBroken) +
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
    list("off:", r.detachedParts);
    return line.empty() ? line : line + "\n";
}

int CrashTest::Main(const platform::CommandLineOptions& options) {
    std::vector<std::string> cars;
    // The bike has no bolted-on panels: what a hit takes from it shows as its lamps.
    std::vector<std::string> known = Velk::CarDescription::CarTypes();
    for (const auto& bike : Velk::BikeDescription::BikeTypes()) known.push_back(bike);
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
                code = 1;
                continue;
            }
            std::printf("%s\n", (options.json ? ToJson(*r) : ToTableRow(*r)).c_str());
            if (!options.json) std::printf("%s", PartsLine(*r).c_str());
            std::fflush(stdout);
        }
    // Doors and mirrors: a sideswipe and a roll-over of every car, in the table only.
    if (!options.json) {
        std::printf("\nsideswipe (%.0f deg into a wall) and roll-over at %.0f km/h\n%s\n",
                    static_cast<double>(kSideAngleDeg), static_cast<double>(kSideSpeedKmh), TableHeader().c_str());
        for (const auto& car : cars)
            for (CrashKind kind : {CrashKind::Sideswipe, CrashKind::Rollover})
                if (auto r = Run(car, kSideSpeedKmh, kind))
                    std::printf("%s  %s\n%s", ToTableRow(*r).c_str(), kind == CrashKind::Sideswipe ? "side" : "roll",
                                PartsLine(*r).c_str());
        std::fflush(stdout);
    }
    return code;
}

}  // namespace Game
