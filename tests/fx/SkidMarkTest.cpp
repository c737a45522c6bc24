#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/fx/EffectLibrary.h"

using namespace platform;

namespace {
// The ribbon a trail hands the renderer, seen from a camera low at the side.
std::vector<Vector3> Ribbon(TrailRenderer& trail, GameObject& holder) {
    for (int i = 0; i < 6; ++i) {
        holder.GetTransform().SetPosition({0, 0.05f, static_cast<float>(i)});
        trail.LateUpdate();
    }
    auto& eye = GameObject::Create("Eye");
    eye.GetTransform().SetPosition({6, 0.6f, 2});
    eye.GetTransform().LookAt(Vector3{0, 0, 2.5f});
    auto& camera = eye.AddComponent<Camera>();
    DrawList out;
    trail.CollectDraws(camera, out);
    if (out.items.empty() || !out.items.front().mesh) return {};
    return out.items.front().mesh->Vertices();
}
}  // namespace

// A skid mark lies flat on the road, as wide as set, whatever the camera
// does; a plain trail turns its face to the camera (stands up from this view).
TEST(SkidMark, LiesFlatOnTheRoadSeenFromTheSide) {
    World world;
    auto& holder = GameObject::Create("Wheel");
    auto& mark = Velk::EffectLibrary::MakeTrail(&holder.GetTransform());
    const auto flat = Ribbon(mark, holder);
    ASSERT_GE(flat.size(), 4u);
    for (const Vector3& v : flat) EXPECT_NEAR(v.y, 0.05f, 1e-4f);
    EXPECT_NEAR((flat[1] - flat[0]).Magnitude(), mark.startWidth, 1e-4f);

    auto& other = GameObject::Create("Other");
    auto& facing = other.AddComponent<TrailRenderer>();
    facing.startWidth = facing.endWidth = mark.startWidth;
    const auto upright = Ribbon(facing, other);
    ASSERT_GE(upright.size(), 4u);
    EXPECT_GT(std::fabs(upright[1].y - upright[0].y), mark.startWidth * 0.5f);
}
