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
        bool ListensToCollisions() const override { return true; }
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


// A car of many dented panels (enough for the compound's own tree), a second car
// resting on it whose wheels cast onto those panels every step, panels re-assigned
// in enter and stay callbacks of both cars, and a panel torn off into a part with
// its own body while it keeps being dented.
struct DentedCar {
    GameObject* root;
    Rigidbody* body;
    std::vector<MeshCollider*> panels;
};

// Springs too soft to carry the car: it rests on its skid and keeps touching.
DentedCar MakeDentedCar(Vector3 pos, int panels) {
    DentedCar car;
    car.root = &GameObject::Create("car");
    car.root->GetTransform().SetPosition(pos);
    car.root->AddComponent<BoxCollider>().SetSize({1.6f, 0.4f, 4});
    auto& skid = GameObject::Create("skid", &car.root->GetTransform());
    skid.GetTransform().SetLocalPosition({0, -0.35f, 0});
    skid.AddComponent<BoxCollider>().SetSize({0.6f, 0.3f, 3});
    car.body = &car.root->AddComponent<Rigidbody>();
    car.body->SetMass(1200);
    for (int i = 0; i < panels; ++i) {
        auto& p = GameObject::Create("panel", &car.root->GetTransform());
        p.GetTransform().SetLocalPosition({(i % 2) ? 0.5f : -0.5f, 0.45f, -1.5f + 0.6f * static_cast<float>(i / 2)});
        auto& hull = p.AddComponent<MeshCollider>();
        hull.SetConvex(true);
        hull.SetSharedMesh(Hull(0.22f));
        car.panels.push_back(&hull);
    }
    for (int i = 0; i < 4; ++i) {
        auto& w = GameObject::Create("wheel", &car.root->GetTransform());
        w.GetTransform().SetLocalPosition({(i & 1) ? 0.5f : -0.5f, -0.1f, (i & 2) ? 1.5f : -1.5f});
        auto& wc = w.AddComponent<WheelCollider>();
        wc.SetRadius(0.3f);
        wc.SetSuspensionDistance(0.25f);
        wc.SetSuspensionSpring({3000, 600, 0.5f});
    }
    return car;
}

struct PanelDenter : Behaviour {
    std::function<void()> dent;
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const Collision&) override { dent(); }
    void OnCollisionStay(const Collision&) override { dent(); }
};

TEST_F(PhysicsFixture, DentingManyPanelsUnderAnotherCarsWheelsIsSafe) {
    StaticBox({0, -0.5f, 0}, {40, 1, 40});
    DentedCar below = MakeDentedCar({0, 0.7f, 0}, 12);
    DentedCar above = MakeDentedCar({0, 2.6f, 0}, 8);
    above.body->SetMass(400);
    int dents = 0;
    Ref<GameObject> torn;
    auto denter = [&](DentedCar& car, std::uint32_t seed) {
        return [&car, &dents, &torn, seed]() mutable {
            if (dents >= 400) return;
            ++dents;
            seed = seed * 1664525u + 1013904223u;
            for (int k = 0; k < 3; ++k) {
                MeshCollider* hull = car.panels[(seed >> (8 + 4 * k)) % car.panels.size()];
                hull->SetSharedMesh(Hull(0.16f + 0.06f * static_cast<float>((seed >> (20 + k)) & 1u)));
            }
            if (dents == 30 && !torn) {
                // Tear a panel off; it flies as its own part and keeps denting.
                GameObject& part = car.panels.front()->GetGameObject();
                part.GetTransform().SetParent(nullptr, true);
                part.AddComponent<Rigidbody>().SetMass(15);
                torn = &part;
            }
        };
    };
    below.root->AddComponent<PanelDenter>().dent = denter(below, 7u);
    above.root->AddComponent<PanelDenter>().dent = denter(above, 99u);
    Seconds(3.0f);
    EXPECT_GE(dents, 100);
    ASSERT_TRUE(torn);
    EXPECT_NE(torn->GetComponent<MeshCollider>()->AttachedRigidbody(), below.body);
    for (DentedCar* car : {&below, &above}) {
        EXPECT_TRUE(car->body->GetTransform().Position().IsFinite());
        for (WheelCollider* w : car->root->GetComponentsInChildren<WheelCollider>()) EXPECT_TRUE(w->IsGrounded());
    }
    // The upper car still stands on the lower one's panels.
    EXPECT_GT(above.body->GetTransform().Position().y, below.body->GetTransform().Position().y + 0.5f);
}

}  // namespace
