#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"

namespace phystest {
using namespace platform;

// A world with physics; Step() runs whole frames of one physics step each.
struct PhysicsFixture : ::testing::Test {
    World world;
    // Must stay declared after world, since its initializer calls into it and members are built in
    // declaration order.
    PhysicsWorld& physics = world.AddSystem(std::make_unique<PhysicsWorld>());

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(Time::FixedDeltaTime());
    }
    // Adding 0.5 before the cast rounds to the nearest step: with a step of 0.02 s, a quotient of
    // 99.9999 gives 100 steps, not 99.
    void Seconds(float s) { Step(static_cast<int>(s / Time::FixedDeltaTime() + 0.5f)); }

    GameObject& StaticBox(Vector3 pos, Vector3 size, Quaternion rot = Quaternion::identity) {
        auto& o = GameObject::Create("ground");
        o.GetTransform().SetPositionAndRotation(pos, rot);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    GameObject& DynamicBox(Vector3 pos, Vector3 size, float mass) {
        auto& o = GameObject::Create("box");
        o.GetTransform().SetPosition(pos);
        o.AddComponent<BoxCollider>().SetSize(size);
        o.AddComponent<Rigidbody>().SetMass(mass);
        return o;
    }
};

// Records the physics callbacks it receives.
struct Probe : Behaviour {
    int enter = 0, stay = 0, exit = 0, tEnter = 0, tStay = 0, tExit = 0, breaks = 0;
    std::vector<Collision> enters;
    float breakForce = 0;
    std::function<void(const Collision&)> onEnter;
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const Collision& c) override {
        ++enter;
        enters.push_back(c);
        if (onEnter) onEnter(c);
    }
    void OnCollisionStay(const Collision&) override { ++stay; }
    void OnCollisionExit(const Collision&) override { ++exit; }
    void OnTriggerEnter(Collider&) override { ++tEnter; }
    void OnTriggerStay(Collider&) override { ++tStay; }
    void OnTriggerExit(Collider&) override { ++tExit; }
    void OnJointBreak(float f) override {
        ++breaks;
        breakForce = f;
    }
};

}  // namespace phystest
