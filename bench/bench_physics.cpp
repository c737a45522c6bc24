// One physics step of N driving cars (1500 kg box chassis, four wheels, sub-steps 100 below
// 40 m/s and 20 above) on a flat triangle-mesh ground, against (a) bare Bullet stepping the
// same chassis resting on a box and (b) Bullet's btRaycastVehicle on the same chassis.
// Cars cruise in wide circles at about 15 m/s (throttle against drag, a little steer) so they
// stay awake and on the ground.
// Prints microseconds per car per step and the ratios; the last line is the median ratio
// against btRaycastVehicle for six cars.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr float kMass = 1500, kSpring = 35000, kDamper = 4500, kRadius = 0.35f, kTravel = 0.3f;
constexpr float kHalfGround = 400, kCell = 10;
constexpr float kSpeed = 15, kDrag = 0.05f, kSteer = 3;
const float kWheelTorque = 0.5f * kDrag * kSpeed * kMass * kRadius;  // per driven wheel, holds the speed
constexpr int kWarmUpSteps = 100;
const Vector3 kHalfChassis{0.8f, 0.25f, 2.0f};
const Vector3 kWheelMounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};

Vector3 Start(int i) { return {-300.0f + 40.0f * static_cast<float>(i % 8), 0.7f, -150.0f + 40.0f * static_cast<float>(i / 8)}; }

// A square grid in the XZ plane, facing up.
CollisionMesh GroundMesh() {
    CollisionMesh m;
    const int n = static_cast<int>(2 * kHalfGround / kCell);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back({-kHalfGround + kCell * static_cast<float>(x), 0, -kHalfGround + kCell * static_cast<float>(z)});
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    }
    return m;
}

void OurCars(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    GameObject::Create("ground").AddComponent<MeshCollider>().SetSharedMesh(GroundMesh());
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < n; ++i) {
        auto& car = GameObject::Create("car");
        car.GetTransform().SetPosition(Start(i));
        car.AddComponent<BoxCollider>().SetSize(kHalfChassis * 2);
        auto& body = car.AddComponent<Rigidbody>();
        body.SetMass(kMass);
        body.SetCenterOfMass(Vector3::zero);
        body.SetDrag(kDrag);
        body.SetVelocity({0, 0, kSpeed});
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
        wheels.back()->ConfigureVehicleSubsteps(40, 100, 20);
    }
    for (int i = 0; i < kWarmUpSteps; ++i) world.Tick(kStep);
    int grounded = 0;
    for (auto* w : wheels) grounded += w->IsGrounded() ? 1 : 0;
    if (grounded != 4 * n) state.SkipWithError("cars are not on the ground");
    for (auto _ : state) world.Tick(kStep);
}

// A raw Bullet world with the same solver set-up as ours.
struct BulletWorld {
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
        for (auto& a : actions) world.removeAction(a.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        shapes.push_back(std::move(shape));
        world.addRigidBody(bodies.back().get());
        if (mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        return *bodies.back();
    }
    btRigidBody& Chassis(int i) {
        Vector3 p = Start(i);
        return Add(std::make_unique<btBoxShape>(btVector3(kHalfChassis.x, kHalfChassis.y, kHalfChassis.z)), kMass,
                   btVector3(p.x, p.y, p.z));
    }
    void MeshGround() {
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
    for (int i = 0; i < kWarmUpSteps; ++i) bw.world.stepSimulation(kStep, 0, kStep);
    for (auto _ : state) bw.world.stepSimulation(kStep, 0, kStep);
}

void RaycastVehicles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BulletWorld bw;
    bw.MeshGround();
    bw.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&bw.world);
    btRaycastVehicle::btVehicleTuning tuning;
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
        v->setCoordinateSystem(0, 1, 2);
        for (int k = 0; k < 4; ++k) {
            const Vector3& m = kWheelMounts[k];
            v->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning, k < 2);
        }
        for (int k = 0; k < 2; ++k) v->setSteeringValue(kSteer * SIMD_RADS_PER_DEG, k);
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
    std::map<std::string, std::map<int, double>> perCar;  // variant → cars → µs per car per step

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!median && !single) continue;
            std::string name = r.run_name.function_name;
            int cars = std::stoi(r.run_name.args);
            perCar[name][cars] = r.GetAdjustedRealTime() / cars;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Register("ours", OurCars);
    Register("bare_bullet", BareBullet);
    Register("bt_raycast_vehicle", RaycastVehicles);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& t = reporter.perCar;
    std::printf("\nmedian us per car per step\n%6s %10s %12s %20s %12s %12s\n", "cars", "ours", "bare bullet",
                "btRaycastVehicle", "ours/(a)", "ours/(b)");
    for (int cars : {1, 6, 20}) {
        double o = t["ours"][cars], a = t["bare_bullet"][cars], b = t["bt_raycast_vehicle"][cars];
        std::printf("%6d %10.2f %12.2f %20.2f %12.2f %12.2f\n", cars, o, a, b, a > 0 ? o / a : 0.0, b > 0 ? o / b : 0.0);
    }
    double o6 = t["ours"][6], b6 = t["bt_raycast_vehicle"][6];
    std::printf("per-car ratio vs btRaycastVehicle (N=6): %.2f\n", b6 > 0 ? o6 / b6 : 0.0);
    return 0;
}
