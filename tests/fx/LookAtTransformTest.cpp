#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/fx/LookAtTransform.h"

using namespace Velk;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

// Under a turned parent, the object still faces the target in the world; the
// offsets move the aim point and turn the result.
TEST(LookAtTransform, FacesTheTargetThroughATurnedParent) {
    platform::World world;
    auto& parent = GameObject::Create("Car body");
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto& head = GameObject::Create("Head", &parent.GetTransform());
    auto& target = GameObject::Create("Target");
    target.GetTransform().SetPosition({0, 0, 10});
    auto& look = head.AddComponent<LookAtTransform>();
    look.TargetTransform = &target.GetTransform();
    look.Apply();
    ExpectNear(head.GetTransform().Forward(), {0, 0, 1});

    // The target lies along the parent's -x; aiming 10 m further along its +z
    // turns the look half way to the parent's forward (world +x).
    look.LocalPositionOffset = {0, 0, 10};
    look.Apply();
    ExpectNear(head.GetTransform().Forward(), Vector3{1, 0, 1}.Normalized());

    look.LocalPositionOffset = Vector3::zero;
    look.RotationOffset = {0, 180, 0};
    look.Apply();
    ExpectNear(head.GetTransform().Forward(), {0, 0, -1});

    // A target on the object leaves the rotation as it was.
    target.GetTransform().SetPosition(head.GetTransform().Position());
    const Quaternion before = head.GetTransform().LocalRotation();
    look.Apply();
    EXPECT_NEAR(Quaternion::Dot(before, head.GetTransform().LocalRotation()), 1.0f, 1e-5f);
}
