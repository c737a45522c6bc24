// Intake and application of hits: thresholds, records, direction weight,
// force clamp, radius edge, mass factor and the damage total.
#include <algorithm>
#include <cmath>
#include <vector>

#include "DamageFixture.h"
#include "platform/core/Log.h"
#include "vehicle/damage/DamageableObject.h"
#include "vehicle/damage/DetachableObject.h"
#include "vehicle/damage/RespawnPointSource.h"

using namespace damage_test;
using Velk::DamageData;

TEST(DamageIntake, SpeedThresholdAndDamageFactor) {
    struct Case {
        const char* name;
        float speed;
        float factor;
        bool processed;
    } cases[] = {
        {"1 m/s is below the threshold", 1.0f, 1.0f, false},
        {"1.5 m/s is processed", 1.5f, 1.0f, true},
        {"factor 0 makes the car indestructible", 30.0f, 0.0f, false},
    };
    // Each case gets a new car, so no damage carries over. The total, the mesh and the event must
    // agree: a hit either has all three effects or none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Car car;
        car.damage->DamageFactor = c.factor;
        car.damage->Init();
        int events = 0;
        car.damage->OnDamageAction.Subscribe([&](const DamageData&) { ++events; });
        car.damage->OnCollision(HeadOn(c.speed), false);
        EXPECT_EQ(events > 0, c.processed);
        EXPECT_EQ(car.damage->CurrentDamage > 0.0f, c.processed);
        EXPECT_EQ(car.Moved() > 0, c.processed);
        // With false as the second argument the hit is dealt with inside OnCollision, so nothing
        // may be left waiting, whether it was accepted or refused.
        EXPECT_TRUE(car.damage->DamageQueue.empty());
    }
}

TEST(DamageIntake, FiveContactsGiveThreeRecordsOfAThird) {
    Car car;
    auto& part = GameObject::Create("Part", &car.root->GetTransform()).AddComponent<Velk::DamageableObject>();
    // HeadOn spreads five contacts 0.4 m apart, from x = -0.8 to 0.8, so the part sits exactly on
    // the first one.
    part.GetTransform().SetLocalPosition({-0.8f, 0, 1});
    car.damage->Init();
    car.damage->OnCollision(HeadOn(10.0f, 5), false);

    const auto& records = car.damage->DamageDataBuffer;
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) EXPECT_FLOAT_EQ(r.DamageMultiplier, 1.0f / 3.0f);
    // The total takes each record's full strength; only the parts' share is a third.
    EXPECT_FLOAT_EQ(car.damage->CurrentDamage, 30.0f);
    const DamageData& first = records[0];
    const Vector3 u{0, 0, -1};
    const Vector3 c = (car.damage->CenterPoint() - first.DamagePoint).Normalized();
    // The share depends on how directly the force points at the centre: 0.6 when straight at it,
    // 0.3 at right angles, 0 when directly away. With the centre at the origin, the dot product is
    // 0.78 and k about 0.534, so the part loses 10 * 0.534 / 3 = 1.78 health.
    const float k = (Vector3::Dot(u, c) + 1.0f) * 0.3f;
    // Strongest hit only (the first record sits on the part), not the sum.
    EXPECT_NEAR(part.Health, 100.0f - 10.0f * k / 3.0f, 1e-4f);
}

TEST(DamageIntake, WrongDirectionLeavesNoTrace) {
    struct Case {
        const char* name;
        Vector3 velocity;
        Vector3 normal;
    } cases[] = {
        {"force away from the body", {0, 0, 10}, {0, 0, -1}},
        {"grazing along the surface", {10, 0, 0}, {0, 0, -1}},
        {"against the surface normal", {0, 0, -10}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Car car;
        car.damage->Init();
        int events = 0;
        car.damage->OnDamageAction.Subscribe([&](const DamageData&) { ++events; });
        // Starts from a hit that would be accepted and replaces only velocity and normal, so the
        // direction must be what gets it refused. Velocity dotted with the normal is -10, 0 and
        // -10 in the three cases.
        auto hit = HeadOn(10.0f);
        hit.relativeVelocity = c.velocity;
        hit.contacts[0].normal = c.normal;
        car.damage->OnCollision(hit, false);
        EXPECT_EQ(events, 0);
        EXPECT_EQ(car.damage->CurrentDamage, 0.0f);
        EXPECT_EQ(car.Moved(), 0);
        // A refused hit must not ask for the mesh to be finalised either.
        EXPECT_FALSE(car.damage->NeedFinalizeInThisFrame);
    }
}

// Vertices placed on and just inside the radius of a full-strength hit.
TEST(DamageApply, ForceClampAndRadiusEdge) {
    // Runs one hit on a new car and returns copies of the vertices and the total, which stay valid
    // after the car is gone. DoSetDamage is called directly, so the strength reaches it without
    // passing through OnCollision.
    auto run = [](float force) {
        Car car;
        auto mesh = std::make_shared<platform::Mesh>();
        mesh->SetVertices({{0, 0, 0}, {3, 0, 0}, {2.999f, 0, 0}, {0, 0, -3}, {0, 0.5f, -2}});
        mesh->SetTriangles({0, 1, 2, 0, 3, 4});
        mesh->RecalculateBounds();
        // The mesh has to be swapped before Init, which collects the deformable meshes and their
        // starting vertices.
        car.panel->GetComponent<platform::MeshFilter>()->SetMesh(mesh);
        car.damage->Init();
        DamageData d;
        d.DamagePoint = {0, 0, 0};
        d.DamageForce = {0, 0, -force};
        d.SurfaceNormal = {0, 0, -1};
        car.damage->DoSetDamage(d);
        return std::make_pair(car.Panel().Verts, car.damage->CurrentDamage);
    };
    auto [atMax, damageAtMax] = run(50.0f);
    auto [over, damageOver] = run(120.0f);
    // Exact equality is intended: 120 is cut to 50 before use, so both runs compute with the same
    // numbers.
    EXPECT_EQ(atMax, over);
    EXPECT_FLOAT_EQ(damageAtMax, 50.0f);
    EXPECT_FLOAT_EQ(damageOver, 50.0f);
    // Radius 3 m at the maximum force: a vertex at exactly 3 m stays, one just inside moves.
    EXPECT_EQ(atMax[1], (Vector3{3, 0, 0}));
    EXPECT_EQ(atMax[3], (Vector3{0, 0, -3}));
    EXPECT_NE(atMax[2], (Vector3{2.999f, 0, 0}));
    EXPECT_LT(atMax[0].z, 0.0f);
}

TEST(DamageIntake, MassFactorOfTheOtherBody) {
    struct Case {
        float mass;
        bool kinematic;
        float factor;
    } cases[] = {{100.0f, false, 0.25f}, {200.0f, false, 1.0f}, {10.0f, true, 1.0f}, {5000.0f, false, 1.0f}};
    // A movable body of 100 kg counts for a quarter, while 200 kg and 5000 kg both count in full,
    // so the factor stops at 1. A kinematic body counts in full even at 10 kg. For the 100 kg row
    // the total is 10 * 0.25 = 2.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mass);
        Car car;
        auto& otherObject = GameObject::Create("Other");
        // The collision record is made by hand, so the other body can stand far away and matters
        // only through its mass and kinematic flag.
        otherObject.GetTransform().SetPosition({50, 0, 0});
        auto& other = otherObject.AddComponent<platform::Rigidbody>();
        other.SetMass(c.mass);
        other.SetIsKinematic(c.kinematic);
        car.damage->Init();
        car.damage->OnCollision(HeadOn(10.0f, 1, &other), false);
        ASSERT_EQ(car.damage->DamageDataBuffer.size(), 1u);
        EXPECT_FLOAT_EQ(car.damage->DamageDataBuffer[0].MassFactor, c.factor);
        EXPECT_FLOAT_EQ(car.damage->CurrentDamage, 10.0f * c.factor);
    }
}

TEST(DamageIntake, SustainedContactFlipsIntoTheBodyAndKeepsAdding) {
    Car car;
    car.damage->Init();
    // The impulse of a grind points out of the body here; the record must point in.
    platform::Collision grind = HeadOn(0.5f);
    // The speed of 0.5 is below what a fresh hit needs, so the damage of a sustained contact has
    // to come from the impulse: 20000 adds 20 per step.
    grind.impulse = {0, 0, 20000.0f};
    for (int step = 0; step < 4; ++step) {
        car.damage->OnCollision(grind, true);
        EXPECT_EQ(car.damage->DamageQueue.size(), 1u) << "sustained records wait for the next step";
        EXPECT_LT(car.damage->DamageQueue.back().DamageForce.z, 0.0f);
        // Empties the queue, which is why each pass finds exactly one record again. Four passes
        // add up to 80.
        car.damage->ProcessDamageQueue();
    }
    EXPECT_FLOAT_EQ(car.damage->CurrentDamage, 4 * 20.0f);
}

TEST(DamageIntake, QueueLimitDropsWholeCollisions) {
    Car car;
    car.damage->MaxDamageQueueCount = 2;
    car.damage->Init();
    // Nothing processes the queue here, so the records pile up. A collision is still let in while
    // 2 are waiting, which brings the queue to 3; the fourth finds 3 waiting and is dropped.
    for (int i = 0; i < 3; ++i) car.damage->OnCollision(HeadOn(5.0f), true);
    EXPECT_EQ(car.damage->DamageQueue.size(), 3u);
    car.damage->OnCollision(HeadOn(5.0f), true);
    EXPECT_EQ(car.damage->DamageQueue.size(), 3u);
}

TEST(DamageApply, HitOnTheSpotOfAFallenPartDeformsButAddsNothing) {
    Car car;
    auto& door = GameObject::Create("Door", &car.root->GetTransform()).AddComponent<Velk::DetachableObject>();
    // Exactly the contact point of HeadOn, so the hit lands where the door used to be.
    door.GetTransform().SetLocalPosition({0, 0, 1});
    door.LooseForce = 1.0f;
    car.damage->Init();
    // The part must be loose before its joint can break; OnJointBreak is called by hand in place
    // of the physics.
    door.SetAsLoose();
    door.OnJointBreak();
    ASSERT_TRUE(door.IsDetached());

    car.damage->OnCollision(HeadOn(10.0f), false);
    EXPECT_GT(car.Moved(), 0);
    EXPECT_EQ(car.damage->CurrentDamage, 0.0f);
}

TEST(DamageApply, PartsAndMeshesDestroyedAfterTheScanAreSkipped) {
    Car car;
    auto& part = GameObject::Create("Part", &car.root->GetTransform()).AddComponent<Velk::DamageableObject>();
    auto& door = GameObject::Create("Door", &car.root->GetTransform()).AddComponent<Velk::DetachableObject>();
    car.damage->Init();
    platform::Object::DestroyImmediate(&part.GetGameObject());
    platform::Object::DestroyImmediate(&door.GetGameObject());
    platform::Object::DestroyImmediate(car.panel);
    GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
    car.damage->OnCollision(HeadOn(10.0f), false);
    EXPECT_FLOAT_EQ(car.damage->CurrentDamage, 10.0f);
    int restored = 0;
    car.damage->OnRestoreAction.Subscribe([&] { ++restored; });
    car.damage->RestoreCar();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(car.damage->CurrentDamage, 0.0f);
    EXPECT_FLOAT_EQ(car.rb->Mass(), 1600.0f);
}

TEST(DamageScan, NoDeformableMeshLogsAndCentresOnTheVehicle) {
    platform::LogCapture log;
    Car car(false);
    // Away from the origin, so a local centre of zero and a world centre of (5, 0, 7) can be told
    // apart.
    car.root->GetTransform().SetPosition({5, 0, 7});
    car.damage->Init();
    EXPECT_TRUE(log.Contains("DeformMeshes not found", platform::LogLevel::Error));
    EXPECT_EQ(car.damage->LocalCenterPoint, Vector3::zero);
    EXPECT_EQ(car.damage->CenterPoint(), (Vector3{5, 0, 7}));
    car.damage->OnCollision(HeadOn(10.0f), false);
    EXPECT_TRUE(std::isfinite(car.damage->CurrentDamage));
}

TEST(DamageScan, IgnoredSubtreesAndMeshesStayUndeformed) {
    Car car;
    auto& wheel = GameObject::Create("Wheel", &car.root->GetTransform());
    auto& tyre = GameObject::Create("Tyre", &wheel.GetTransform());
    tyre.AddComponent<platform::MeshFilter>().SetMesh(platform::Mesh::CreateCube());
    auto& trim = GameObject::Create("Trim", &car.root->GetTransform());
    auto& trimMesh = trim.AddComponent<platform::MeshFilter>();
    trimMesh.SetMesh(platform::Mesh::CreateCube());
    // The wheel has no mesh of its own; the tyre below it does, so this shows that ignoring a
    // transform covers its children. The trim is ignored through its mesh filter instead, which
    // leaves just the panel.
    car.damage->IgnoreFindInChildsMeshesAndColliders.push_back(&wheel.GetTransform());
    car.damage->IgnoreDeformMeshes.push_back(&trimMesh);
    car.damage->Init();
    ASSERT_EQ(car.damage->DamageableMeshes.size(), 1u);
    EXPECT_EQ(car.damage->DamageableMeshes[0].Transform.Get(), &car.panel->GetTransform());
}

// Each vertex keeps the noise of the x and y it was last sampled at; after
// hits that move it sideways, along z only, or under a new NoiseSize, every
// vertex must still land exactly where sampling afresh puts it.
TEST(DamageApply, KeptNoiseMatchesFreshNoiseThroughSuccessiveHits) {
    Car kept, fresh;
    for (Car* car : {&kept, &fresh}) {
        car->damage->UseNoise = true;
        car->damage->NoiseSize = 3;
        car->damage->Init();
    }
    auto hit = [](Vector3 point, Vector3 force) {
        DamageData d;
        d.DamagePoint = point;
        d.DamageForce = force;
        d.SurfaceNormal = force.Normalized();
        return d;
    };
    // The order matters, as each hit works on the vertices the earlier ones moved. A head-on hit
    // leaves x and y alone, so kept noise stays valid; the side hit changes x and makes it stale;
    // the last step changes only the frequency, which must also force new samples.
    struct Step {
        DamageData d;
        int noiseSize;
    } steps[] = {
        {hit({0, 0, 1}, {0, 0, -30}), 3},    // head-on: z only
        {hit({1, 0, 0}, {-30, 0, 0}), 3},    // from the side: x moves
        {hit({0, 0, 1}, {0, 0, -30}), 3},    // head-on over the moved vertices
        {hit({0.3f, 0, 1}, {-8, 4, -30}), 3},  // every axis
        {hit({0, 0, 1}, {0, 0, -30}), 7},    // a new noise frequency
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.d.DamagePoint.x);
        kept.damage->NoiseSize = fresh.damage->NoiseSize = s.noiseSize;
        // Clearing the store makes this car sample again on every hit, while the other relies on
        // what it kept.
        fresh.Panel().Noise.clear();
        kept.damage->DoSetDamage(s.d);
        fresh.damage->DoSetDamage(s.d);
        // Guards against an empty success, since two untouched meshes would also be equal.
        ASSERT_GT(kept.Moved(), 0);
        EXPECT_EQ(kept.Panel().Verts, fresh.Panel().Verts);
    }
}

// A controller given no falloff curve shares a hit out linearly over the
// squared distance: full at the hit point, nothing from the radius on.
TEST(DamageApply, DefaultFalloffIsLinearInSquaredDistance) {
    Car car;
    DamageData d;
    d.DamagePoint = {0, 0, 1};
    d.DamageForce = {0, 0, -30};
    d.SurfaceNormal = {0, 0, -1};
    const float radius = car.damage->MaxDeformRadiusInMaxMag * car.damage->HitStrength(d) / car.damage->MaxCollisionMagnitude;
    ASSERT_GT(radius, 0.1f);
    const float shares[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.1f};  // squared distance over squared radius
    std::vector<Velk::DamageableObject*> parts;
    for (float q : shares) {
        auto& go = GameObject::Create("Part", &car.root->GetTransform());
        go.GetTransform().SetLocalPosition(d.DamagePoint + Vector3{radius * std::sqrt(q), 0, 0});
        auto& part = go.AddComponent<Velk::DamageableObject>();
        part.Health = 1e6f;
        parts.push_back(&part);
    }
    car.damage->Init();
    car.damage->DoSetDamage(d);
    auto damageOf = [&](const Velk::DamageableObject* part) {
        for (const auto& e : car.damage->DamageableObjects)
            if (e.Object.Get() == part) return e.Damage;
        return -1.0f;
    };
    const float full = damageOf(parts[0]);
    ASSERT_GT(full, 0.0f);
    for (std::size_t i = 1; i < parts.size(); ++i)
        EXPECT_NEAR(damageOf(parts[i]) / full, std::max(0.0f, 1.0f - shares[i]), 1e-3f) << shares[i];
}
