// One physics step of N driving cars (1500 kg box chassis, four wheels, sub-steps 100 below
// 40 m/s and 20 above) on a flat triangle-mesh ground, against (a) bare Bullet stepping the
// same chassis resting on a box and (b) Bullet's btRaycastVehicle on the same chassis.
// Cars cruise in wide circles at about 15 m/s (throttle against drag, a little steer) so they
// stay awake and on the ground.
// Then a whole level: six interpolated cars among a few hundred static boxes, one step
// (goal: under 2 ms), and one car among 600 loose props, asleep (goal: under 0.5 ms) and awake.
// Prints microseconds per car per step and the ratios, the level steps; the last line is the
// median ratio against btRaycastVehicle for six cars.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

// 50 steps per second, shared by our world and both Bullet variants. A time per step is comparable
// between them only while all use this value.
constexpr float kStep = 0.02f;
constexpr float kMass = 1500, kSpring = 35000, kDamper = 4500, kRadius = 0.35f, kTravel = 0.3f;
constexpr float kHalfGround = 400, kCell = 10;
constexpr float kSpeed = 15, kDrag = 0.05f, kSteer = 3;
// Drag at cruising speed is 0.05 * 15 * 1500 = 1125 N. Each of the two driven wheels carries half,
// 562.5 N, which at a radius of 0.35 m is about 197 Nm.
const float kWheelTorque = 0.5f * kDrag * kSpeed * kMass * kRadius;  // per driven wheel, holds the speed
constexpr int kWarmUpSteps = 100;
const Vector3 kHalfChassis{0.8f, 0.25f, 2.0f};
// The order matters: wheels 0 and 1 are the front pair and steer, 2 and 3 are the rear pair and
// drive. Both vehicle set-ups rely on it through their k < 2 tests and loops.
const Vector3 kWheelMounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};

// Rows of eight, 40 m apart: car 9 starts at x = -260, z = -110. The height of 0.7 is 5 cm more
// than suspension travel plus wheel radius (0.3 + 0.35), so the cars begin just clear of the
// ground and settle during warm-up.
Vector3 Start(int i) { return {-300.0f + 40.0f * static_cast<float>(i % 8), 0.7f, -150.0f + 40.0f * static_cast<float>(i / 8)}; }

// A square grid in the XZ plane, facing up.
CollisionMesh GroundMesh() {
    CollisionMesh m;
    // 800 m in cells of 10 m gives n = 80, so 81 * 81 = 6561 vertices and 80 * 80 * 2 = 12800
    // triangles.
    const int n = static_cast<int>(2 * kHalfGround / kCell);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back({-kHalfGround + kCell * static_cast<float>(x), 0, -kHalfGround + kCell * static_cast<float>(z)});
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            // a and b are neighbours along x, c and d the same pair one row further in z. The
            // order a, c, b makes (c - a) x (b - a) point to +y; swapping two indices would turn
            // the ground face down.
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    }
    return m;
}

// Cars cruising on the mesh ground; returns their wheels.
std::vector<WheelCollider*> AddCars(int n, RigidbodyInterpolation interpolation = RigidbodyInterpolation::None) {
    GameObject::Create("ground").AddComponent<MeshCollider>().SetSharedMesh(GroundMesh());
    // The pointers refer to components of the scene, so they may be used only while the caller's
    // World is alive. They come in groups of four per car, in mount order.
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < n; ++i) {
        auto& car = GameObject::Create("car");
        car.GetTransform().SetPosition(Start(i));
        car.AddComponent<BoxCollider>().SetSize(kHalfChassis * 2);
        auto& body = car.AddComponent<Rigidbody>();
        body.SetMass(kMass);
        body.SetCenterOfMass(Vector3::zero);
        body.SetDrag(kDrag);
        // Starting at cruising speed means the warm-up only has to settle the suspension, not
        // accelerate the car.
        body.SetVelocity({0, 0, kSpeed});
        body.SetInterpolation(interpolation);
        for (int k = 0; k < 4; ++k) {
            auto& w = GameObject::Create("wheel", &car.GetTransform());
            w.GetTransform().SetLocalPosition(kWheelMounts[k]);
            auto& wc = w.AddComponent<WheelCollider>();
            wc.SetRadius(kRadius);
            wc.SetSuspensionDistance(kTravel);
            wc.SetSuspensionSpring({kSpring, kDamper, 0.5f});
            if (k < 2) wc.SetSteerAngle(kSteer);
            else wc.SetMotorTorque(kWheelTorque);
            wheels.push_back(&wc);
        }
        // Called once per car, through its last wheel. At about 15 m/s the cars stay below the
        // threshold of 40, so the measured steps use 100 sub-steps, the costlier setting.
        wheels.back()->ConfigureVehicleSubsteps(40, 100, 20);
    }
    return wheels;
}

bool AllGrounded(const std::vector<WheelCollider*>& wheels) {
    for (auto* w : wheels)
        if (!w->IsGrounded()) return false;
    return true;
}

void OurCars(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    auto wheels = AddCars(n);
    // 100 steps are 2 s of driving, enough to land before the timed loop. A car in the air would
    // skip the contact work and look too cheap, hence the check that follows; after SkipWithError
    // the loop runs no iterations.
    for (int i = 0; i < kWarmUpSteps; ++i) world.Tick(kStep);
    if (!AllGrounded(wheels)) state.SkipWithError("cars are not on the ground");
    for (auto _ : state) world.Tick(kStep);
}

// A level's worth of static boxes (walls, containers, crates) with six interpolated cars
// driving among them: some line the cars' own paths close enough for the broadphase to pair
// them with the cars, some are trigger gates the cars drive through (checkpoints, coins),
// the rest stand around the map.
constexpr int kLevelCars = 6;
constexpr double kLevelGoalUs = 2000;

// The order is fixed by what each part needs: the cars first drive a lap on empty ground, the
// recorded path decides where boxes may stand, and only then is the full level warmed up and
// timed.
void LevelStep(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    auto wheels = AddCars(kLevelCars, RigidbodyInterpolation::Interpolate);
    // One lap of every car's circle, to know where the road is.
    std::vector<Vector3> path;
    // With 3 degrees of steer and 2.6 m between axles the circle has a radius of about 50 m,
    // roughly 312 m round. At 15 m/s that takes about 21 s, and 1100 steps are 22 s. Every tenth
    // step is kept, so samples of one wheel lie about 3 m apart.
    for (int i = 0; i < 1100; ++i) {
        world.Tick(kStep);
        if (i % 10 == 0)
            for (auto* w : wheels) path.push_back(w->GetTransform().Position());
    }
    // Measures in the ground plane only, since the samples sit at wheel height and the boxes are
    // placed by x and z.
    auto clearOfRoad = [&](Vector3 p, float clearance) {
        for (const Vector3& q : path)
            if ((Vector3{p.x - q.x, 0, p.z - q.z}).SqrMagnitude() < clearance * clearance) return false;
        return true;
    };
    // The fixed seed repeats the same layout in every repetition, so their times can be compared.
    RandomGenerator random(7);
    const Vector3 sizes[] = {{4, 2, 0.5f}, {6, 2.6f, 2.4f}, {1, 1, 1}, {2, 1, 2}};
    // A rejected place does not raise placed, so the same kind of box is tried again elsewhere;
    // the limit on tries ends the loop even if no place is left.
    for (int placed = 0, tries = 0; placed < boxes && tries < 100 * boxes; ++tries) {
        // In every ten boxes one is a gate, five stand at the roadside and four are scattered: 300
        // boxes give 30, 150 and 120.
        const bool gate = placed % 10 == 0, roadside = placed % 2 == 1;
        Vector3 size = gate ? Vector3{8, 3, 1} : sizes[placed % 4];
        Vector3 at = path[random.NextUInt() % path.size()];
        float yaw = random.Value() * 360;
        if (roadside) {
            float side = random.Value() < 0.5f ? -1.0f : 1.0f;
            float off = 2.2f + 0.5f * std::max(size.x, size.z);
            at = at + Vector3{side * off, 0, side * off} * 0.7071f;
            // The box centre lies almost exactly off away from the sample it was derived from.
            // Asking for the full distance would let that sample reject its own box, so 0.2 m is
            // given away. A 6 m container gets off = 5.2 and needs 5.0 clear.
            if (!clearOfRoad(at, off - 0.2f)) continue;
        } else if (!gate) {
            at = {(random.Value() * 2 - 1) * (kHalfGround - 10), 0, (random.Value() * 2 - 1) * (kHalfGround - 10)};
            if (!clearOfRoad(at, 10)) continue;
        }
        auto& box = GameObject::Create("level box");
        box.GetTransform().SetPositionAndRotation({at.x, size.y / 2, at.z}, Quaternion::Euler(0, yaw, 0));
        auto& collider = box.AddComponent<BoxCollider>();
        collider.SetSize(size);
        // Gates stand right on the path without a clearance check, so they must be triggers; as
        // solid boxes they would stop the cars.
        collider.SetIsTrigger(gate);
        ++placed;
    }
    for (int i = 0; i < kWarmUpSteps; ++i) world.Tick(kStep);
    if (!AllGrounded(wheels)) state.SkipWithError("cars are not on the ground");
    for (auto _ : state) world.Tick(kStep);
}

// One driving car among 600 loose bricks (30 walls of 4 x 5, 20 kg each, away from the car's
// circle), as a level's props: settled and asleep (argument 0; goal under 0.5 ms a step), or
// woken before every step (argument 1).
constexpr int kPropWalls = 30, kPropsPerRow = 4, kPropRows = 5;
constexpr double kSleepingPropsGoalUs = 500;

void LooseProps(benchmark::State& state) {
    const bool awake = state.range(0) != 0;
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    auto wheels = AddCars(1, RigidbodyInterpolation::Interpolate);
    const Vector3 brick{1.0f, 0.5f, 0.5f};
    std::vector<Rigidbody*> props;
    for (int w = 0; w < kPropWalls; ++w) {
        // Walls in a ring about the middle of the ground, well clear of the car's circle.
        const float angle = 6.2831853f * static_cast<float>(w) / kPropWalls;
        const Vector3 base{100.0f * std::cos(angle), 0, 100.0f * std::sin(angle)};
        for (int row = 0; row < kPropRows; ++row)
            for (int k = 0; k < kPropsPerRow; ++k) {
                auto& b = GameObject::Create("Brick");
                const float offset = (row % 2) ? 0.5f : 0.0f;  // bond pattern
                b.GetTransform().SetPosition(
                    base + Vector3{(static_cast<float>(k) + offset) * brick.x * 1.001f, brick.y * (0.5f + static_cast<float>(row)) * 1.001f, 0});
                b.AddComponent<BoxCollider>().SetSize(brick);
                auto& body = b.AddComponent<Rigidbody>();
                body.SetMass(20);
                props.push_back(&body);
            }
    }
    for (int i = 0; i < 400; ++i) world.Tick(kStep);
    if (!AllGrounded(wheels)) state.SkipWithError("the car is not on the ground");
    // Settled walls tremble a little; as a level's props do once settled, they sleep.
    if (!awake) {
        for (Rigidbody* p : props) p->Sleep();
        for (int i = 0; i < 10; ++i) world.Tick(kStep);
        for (Rigidbody* p : props)
            if (!p->IsSleeping()) state.SkipWithError("a prop woke up");
    }
    for (auto _ : state) {
        if (awake)
            for (Rigidbody* p : props) p->WakeUp();
        world.Tick(kStep);
    }
}

// A raw Bullet world with the same solver set-up as ours.
struct BulletWorld {
    // Declaration order is construction order: the dispatcher needs config, and the world needs
    // all four above it. The owning vectors come after the world and are destroyed before it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btActionInterface>> actions;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    CollisionMesh mesh;

    BulletWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }
    ~BulletWorld() {
        // The world holds raw pointers to actions and bodies, so both are taken out here, before
        // the members that own them are destroyed.
        for (auto& a : actions) world.removeAction(a.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body in Bullet; its inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // The body keeps only a raw pointer to its shape. Moving the unique_ptr leaves the shape
        // at the same address, and shapes outlives bodies because it is declared first.
        shapes.push_back(std::move(shape));
        world.addRigidBody(bodies.back().get());
        // Without this a resting chassis would fall asleep and the bare stepping would measure
        // almost nothing.
        if (mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        return *bodies.back();
    }
    btRigidBody& Chassis(int i) {
        Vector3 p = Start(i);
        return Add(std::make_unique<btBoxShape>(btVector3(kHalfChassis.x, kHalfChassis.y, kHalfChassis.z)), kMass,
                   btVector3(p.x, p.y, p.z));
    }
    void MeshGround() {
        // Bullet's index array refers to these vertices and triangles instead of copying them, so
        // mesh is a member and must not change once the shape exists.
        mesh = GroundMesh();
        triangles = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh.triangles.size() / 3), mesh.triangles.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mesh.vertices.size()), &mesh.vertices[0].x, static_cast<int>(sizeof(Vector3)));
        Add(std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true), 0, btVector3(0, 0, 0));
    }
};

void BareBullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BulletWorld bw;
    bw.Add(std::make_unique<btBoxShape>(btVector3(kHalfGround, 0.5f, kHalfGround)), 0, btVector3(0, -0.5f, 0));
    for (int i = 0; i < n; ++i) bw.Chassis(i);
    // Zero as the substep limit makes Bullet advance by exactly the given time in one step, with
    // no accumulated remainder, so one call matches one world.Tick.
    for (int i = 0; i < kWarmUpSteps; ++i) bw.world.stepSimulation(kStep, 0, kStep);
    for (auto _ : state) bw.world.stepSimulation(kStep, 0, kStep);
}

void RaycastVehicles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BulletWorld bw;
    bw.MeshGround();
    bw.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&bw.world);
    btRaycastVehicle::btVehicleTuning tuning;
    // 35000 / 1500 gives a stiffness of about 23.3 and 4500 / 1500 a damping of 3, the same spring
    // as our wheels have.
    tuning.m_suspensionStiffness = kSpring / kMass;  // it scales by the chassis mass
    tuning.m_suspensionDamping = kDamper / kMass;
    tuning.m_suspensionCompression = kDamper / kMass;
    tuning.m_maxSuspensionTravelCm = kTravel * 100;
    tuning.m_frictionSlip = 1.0f;
    tuning.m_maxSuspensionForce = 1e6f;
    std::vector<btRaycastVehicle*> vehicles;
    for (int i = 0; i < n; ++i) {
        btRigidBody& chassis = bw.Chassis(i);
        chassis.setDamping(kDrag, 0.05f);
        chassis.setLinearVelocity(btVector3(0, 0, kSpeed));
        auto v = std::make_unique<btRaycastVehicle>(tuning, &chassis, bw.raycaster.get());
        // Axis indices for right, up and forward: x, y and z, matching the mount points and the
        // forward start velocity.
        v->setCoordinateSystem(0, 1, 2);
        for (int k = 0; k < 4; ++k) {
            const Vector3& m = kWheelMounts[k];
            v->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning, k < 2);
        }
        for (int k = 0; k < 2; ++k) v->setSteeringValue(kSteer * SIMD_RADS_PER_DEG, k);
        // This call takes a force, not a torque, so the wheel torque is divided by the radius,
        // which gives back 562.5 N per rear wheel.
        for (int k = 2; k < 4; ++k) v->applyEngineForce(kWheelTorque / kRadius, k);
        bw.world.addAction(v.get());
        vehicles.push_back(v.get());
        bw.actions.push_back(std::move(v));
    }
    for (int i = 0; i < kWarmUpSteps; ++i) bw.world.stepSimulation(kStep, 0, kStep);
    for (auto* v : vehicles)
        for (int k = 0; k < 4; ++k)
            if (!v->getWheelInfo(k).m_raycastInfo.m_isInContact) state.SkipWithError("vehicles are not on the ground");
    for (auto _ : state) bw.world.stepSimulation(kStep, 0, kStep);
}

void Register(const char* name, void (*fn)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, fn)
        ->Arg(1)
        ->Arg(6)
        ->Arg(20)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

// Keeps the median time per step of every variant and car count.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<int, double>> median;  // variant → argument → µs per step

    // The console output is printed first, then the numbers needed for the summary are picked out.
    // Failed runs are left out, so their entry later reads as 0.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            bool isMedian = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            // With repetitions the library also reports the mean and the spread; only the median
            // passes, or a plain run that was not repeated.
            if (!isMedian && !single) continue;
            std::string name = r.run_name.function_name;
            // A run of "ours" with argument 6 is stored under median["ours"][6]. stoi throws on
            // empty text, so every benchmark registered here needs a numeric argument.
            median[name][std::stoi(r.run_name.args)] = r.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Register("ours", OurCars);
    Register("bare_bullet", BareBullet);
    Register("bt_raycast_vehicle", RaycastVehicles);
    benchmark::RegisterBenchmark("level_6_cars", LevelStep)
        ->Arg(300)
        ->Arg(600)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("loose_props_600", LooseProps)
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto perCar = [&](const char* variant, int cars) { return reporter.median[variant][cars] / cars; };
    std::printf("\nmedian us per car per step\n%6s %10s %12s %20s %12s %12s\n", "cars", "ours", "bare bullet",
                "btRaycastVehicle", "ours/(a)", "ours/(b)");
    for (int cars : {1, 6, 20}) {
        double o = perCar("ours", cars), a = perCar("bare_bullet", cars), b = perCar("bt_raycast_vehicle", cars);
        std::printf("%6d %10.2f %12.2f %20.2f %12.2f %12.2f\n", cars, o, a, b, a > 0 ? o / a : 0.0, b > 0 ? o / b : 0.0);
    }
    for (int boxes : {300, 600}) {
        double us = reporter.median["level_6_cars"][boxes];
        std::printf("level step, %d cars among %d static boxes: %.0f us (goal %.0f)\n", kLevelCars, boxes, us,
                    kLevelGoalUs);
    }
    std::printf("one car among 600 loose props, asleep: %.0f us a step (goal %.0f); awake: %.0f us\n",
                reporter.median["loose_props_600"][0], kSleepingPropsGoalUs, reporter.median["loose_props_600"][1]);
    double o6 = perCar("ours", 6), b6 = perCar("bt_raycast_vehicle", 6);
    std::printf("per-car ratio vs btRaycastVehicle (N=6): %.2f\n", b6 > 0 ? o6 / b6 : 0.0);
    return 0;
}
