/*
 * Gives a test its own world whose input and physics systems advance only when Frame or Frames is
 * called. Create the cars and components first, then tick, so that they take part in that frame.
 */
#pragma once
// A world with physics and scripted input, and bare cars (a body, a box to
// measure, the drivetrain) for the player-side tests.
#include <string>

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"

// The systems are added to the world and the script drives the input system, so these members must
// stay in this order.
struct DrivingFixture {
    platform::World world;
    platform::InputSystem& input = world.AddSystem(std::make_unique<platform::InputSystem>());
    platform::PhysicsWorld& physics = world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    platform::ScriptedInput script{input};

    // Time and preferences are global; resetting them here, and time again in the destructor,
    // keeps one test's time scale or saved values out of the next.
    DrivingFixture() {
        platform::Time::Reset();
        platform::Preferences::UseInMemory();
        input.LoadBindings(CRUMPLE_CONTENT_DIR "/input.json");
    }
    ~DrivingFixture() { platform::Time::Reset(); }

    // A 4.4 m car floating still at `at` (no wheels, no gravity).
    Velk::CarController& MakeCar(const std::string& name, platform::Vector3 at = platform::Vector3::zero) {
        auto& o = platform::GameObject::Create(name);
        o.GetTransform().SetPosition(at);
        auto& body = o.AddComponent<platform::Rigidbody>();
        body.SetMass(1200);
        body.SetUseGravity(false);
        o.AddComponent<platform::BoxCollider>().SetSize({1.8f, 1.4f, 4.4f});
        o.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube({1.8f, 1.4f, 4.4f}));
        o.AddComponent<platform::MeshRenderer>();
        auto& car = o.AddComponent<Velk::CarController>();
        car.VehicleName = name;
        return car;
    }

    // The default step equals one fixed physics step.
    void Frame(float dt = platform::Time::FixedDeltaTime()) { world.Tick(dt); }
    void Frames(int n, float dt = platform::Time::FixedDeltaTime()) {
        for (int i = 0; i < n; ++i) world.Tick(dt);
    }
};
