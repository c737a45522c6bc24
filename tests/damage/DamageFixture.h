#pragma once
// A bare vehicle for the damage tests: a root with a body of 1600 kg, one
// flat panel (a 2 m plane in XZ made of a grid of vertices) and a damage
// controller with a linear falloff. Hits come as hand-made collision records.
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace damage_test {

using platform::GameObject;
using platform::Vector3;

struct Car {
    platform::World world;
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    platform::Rigidbody* rb = nullptr;
    Velk::VehicleDamageController* damage = nullptr;

    explicit Car(bool withPanel = true) {
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        root = &GameObject::Create("Car");
        rb = &root->AddComponent<platform::Rigidbody>();
        rb->SetMass(1600.0f);
        rb->SetIsKinematic(true);
        if (withPanel) {
            panel = &GameObject::Create("Panel", &root->GetTransform());
            panel->AddComponent<platform::MeshFilter>().SetMesh(platform::Mesh::CreatePlane(2.0f, 2.0f, 10, 10));
            panel->AddComponent<platform::MeshRenderer>();
        }
        damage = &root->AddComponent<Velk::VehicleDamageController>();
        damage->UseNoise = false;
        damage->SmoothMeshRestore = false;
    }

    Velk::DamageMeshData& Panel() { return damage->DamageableMeshes.at(0); }

    // Counts vertices away from their start.
    int Moved() const {
        int n = 0;
        for (const auto& m : damage->DamageableMeshes)
            for (std::size_t i = 0; i < m.Verts.size(); ++i) n += m.Verts[i] != m.InitialVerts[i];
        return n;
    }
};

// A head-on hit on the panel's +Z edge: the relative velocity and the
// normals point into the car (towards -Z), as the physics reports them.
inline platform::Collision HeadOn(float speed, int contacts = 1, platform::Rigidbody* other = nullptr) {
    platform::Collision c;
    for (int i = 0; i < contacts; ++i)
        c.contacts.push_back({Vector3{0.4f * (static_cast<float>(i) - 0.5f * static_cast<float>(contacts - 1)), 0.0f, 1.0f}, Vector3{0, 0, -1}, 0.0f, {}, {}});
    c.relativeVelocity = {0, 0, -speed};
    c.impulse = {0, 0, -speed * 100.0f};
    c.rigidbody = other;
    return c;
}

}  // namespace damage_test
