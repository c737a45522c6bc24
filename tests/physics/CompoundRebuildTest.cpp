// A dented part re-assigns its collider mesh from inside the body's own
// contact callback; the body's compound must rebuild without leaving Bullet
// or the wheels holding the old shapes.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

using namespace platform;
using phystest::PhysicsFixture;

namespace {

CollisionMesh Hull(float half) {
    CollisionMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
    return m;
}

TEST_F(PhysicsFixture, ReassigningAChildHullInsideTheBodysCallbackIsSafe) {
    StaticBox({0, -0.5f, 0}, {40, 1, 40});
    StaticBox({0, 1, 6}, {10, 2, 1});  // the wall the bumper hits
    auto& car = GameObject::Create("car");
    car.GetTransform().SetPosition({0, 1.2f, 0});
    car.AddComponent<BoxCollider>().SetSize({1.6f, 0.5f, 4});
    auto& body = car.AddComponent<Rigidbody>();
    body.SetMass(1200);
    auto& bumper = GameObject::Create("bumper", &car.GetTransform());
    bumper.GetTransform().SetLocalPosition({0, 0, 2.1f});
    auto& hull = bumper.AddComponent<MeshCollider>();
    hull.SetConvex(true);
    hull.SetSharedMesh(Hull(0.3f));
    for (int i = 0; i < 4; ++i) {
        auto& w = GameObject::Create("wheel", &car.GetTransform());
        w.GetTransform().SetLocalPosition({(i & 1) ? 0.8f : -0.8f, -0.2f, (i & 2) ? 1.3f : -1.3f});
        auto& wc = w.AddComponent<WheelCollider>();
        wc.SetRadius(0.32f);
        wc.SetSuspensionDistance(0.25f);
    }
    struct Denter : Behaviour {
        std::function<void()> dent;
        void OnCollisionEnter(const Collision&) override { dent(); }
        void OnCollisionStay(const Collision&) override { dent(); }
    };
    int rebuilds = 0;
    car.AddComponent<Denter>().dent = [&] {
        if (rebuilds >= 20) return;
        ++rebuilds;
        hull.SetSharedMesh(Hull(0.3f - 0.01f * rebuilds));
    };
    body.SetVelocity({0, 0, 8});
    Seconds(2.0f);
    EXPECT_GE(rebuilds, 2);
    EXPECT_TRUE(body.GetTransform().Position().IsFinite());
    RaycastHit hit;
    Vector3 top = bumper.GetTransform().Position() + Vector3(0, 3, 0);
    ASSERT_TRUE(Physics::Raycast(top, {0, -1, 0}, hit));
    EXPECT_EQ(hit.GetCollider(), &hull);
}

}  // namespace
