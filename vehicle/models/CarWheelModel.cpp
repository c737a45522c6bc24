// Road wheels: a tyre, a spoked rim and a hub cap under one object per wheel.
#include <cmath>

#include "vehicle/models/CarModelPieces.h"

namespace Velk {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// The off-road count must stay even because AddTyre raises every other segment. With 30, segment
// 29 is low beside raised segment 0, while an odd count would put two raised segments together at
// the seam.
int WheelSegments(const CarBodyPlan& s) { return s.style == CarBodyStyle::OffRoad ? 30 : 28; }

// Shared by AddTyre and AddRim so the tyre's bore and the rim's edge follow the same radius. A
// 0.35 wheel gives 0.196 off-road and 0.245 for the sports styles.
float RimRadius(const CarBodyPlan& s) {
    switch (s.style) {
        case CarBodyStyle::OffRoad: return s.wheelRadius * 0.56f;
        case CarBodyStyle::Race:
        case CarBodyStyle::Sports: return s.wheelRadius * 0.70f;
        default: return s.wheelRadius * 0.62f;
    }
}

}  // namespace

void AddTyre(PanelMeshBuilder& mesh, const CarBodyPlan& s, bool mirrored) {
    const float r = s.wheelRadius, w = s.wheelWidth * 0.5f, rim = RimRadius(s);
    // The cap at 0.4 of the half width keeps the shoulders clear of the tread points at 0.33 w.
    // With w = 0.05 the shoulder is 0.02 and ends at 0.03, outside 0.0165.
    const float sh = std::fmin(0.035f, w * 0.4f);
    const float sx = mirrored ? -1.0f : 1.0f;
    // Section of the tyre, a closed loop of (radius, x).
    std::vector<Vector2> p{{rim, -w * 0.85f},      {rim + (r - rim) * 0.5f, -w * 1.0f}, {r - sh, -w},
                           {r - sh * 0.3f, -w + sh * 0.3f}, {r, -w + sh},        {r, -w * 0.33f},
                           {r, w * 0.33f},          {r, w - sh},              {r - sh * 0.3f, w - sh * 0.3f},
                           {r - sh, w},             {rim + (r - rim) * 0.5f, w}, {rim, w * 0.85f}};
    for (auto& v : p) v.y *= sx;
    const bool knobbly = s.style == CarBodyStyle::OffRoad;
    // Indices 4 to 7 are the four points at full radius r, so the sidewalls and bore stay round.
    mesh.AddRevolved(p, WheelSegments(s), [&](int seg, int i, Vector2 q) {
        // Tread blocks on the off-roader: every other segment stands proud.
        if (knobbly && i >= 4 && i <= 7 && seg % 2 == 0) q.x += 0.014f;
        return q;
    });
}

void AddRim(PanelMeshBuilder& mesh, const CarBodyPlan& s, bool mirrored) {
    // The extra 0.004 sinks the rim into the tyre's bore, so no gap shows between them.
    const float w = s.wheelWidth * 0.5f, rim = RimRadius(s) + 0.004f;
    const float hub = rim * 0.28f;
    const float face = w * 0.55f;
    const float sx = mirrored ? -1.0f : 1.0f;
    // The loop runs out along the face, back across the barrel and in again behind the face, whose
    // rear lies 0.045 to 0.05 behind it. The 0.03 setback between spokes must stay smaller than
    // that, or the front would cut through the back.
    std::vector<Vector2> p{{hub, face},          {rim * 0.55f, face - 0.005f}, {rim * 0.9f, face - 0.01f},
                           {rim, face},          {rim, -w * 0.8f},             {rim * 0.93f, -w * 0.8f},
                           {rim * 0.93f, face - 0.05f}, {hub, face - 0.045f}};
    for (auto& v : p) v.y *= sx;
    // Must be a multiple of 6: each group of six has two segments at full height and four set
    // back, so 30 gives five spokes.
    const int segments = 30;
    mesh.AddRevolved(p, segments, [&](int seg, int i, Vector2 q) {
        // Five spokes: the face between them is set back.
        if ((i == 1 || i == 2) && seg % 6 > 1) q.y -= sx * 0.03f;
        return q;
    });
    // The inner radius is 0.008 rather than zero because a revolved profile may not touch the
    // axis.
    std::vector<Vector2> cap{{0.008f, face - 0.04f}, {hub * 0.9f, face - 0.04f}, {hub * 0.9f, face + 0.008f},
                             {hub * 0.5f, face + 0.02f}, {0.008f, face + 0.022f}};
    for (auto& v : cap) v.y *= sx;
    mesh.AddRevolved(cap, 16);
}

void ShadeTyre(platform::Mesh& mesh, const CarBodyPlan& s) {
    const float rim = RimRadius(s);
    std::vector<platform::Color32> colors;
    colors.reserve(mesh.Vertices().size());
    for (const Vector3& v : mesh.Vertices()) {
        // The sidewall darkens towards the rim, where the arch and the rim hide the sky.
        const float r = std::sqrt(v.y * v.y + v.z * v.z);
        const float t = platform::Mathf::InverseLerp(rim, s.wheelRadius, r);
        colors.push_back(OcclusionColor(0.6f + 0.4f * t));
    }
    mesh.SetColors(std::move(colors));
}

void ShadeRim(platform::Mesh& mesh, const CarBodyPlan& s, float outward) {
    const float w = s.wheelWidth * 0.5f, face = w * 0.55f;
    std::vector<platform::Color32> colors;
    colors.reserve(mesh.Vertices().size());
    for (const Vector3& v : mesh.Vertices()) {
        // Set back into the wheel is darker: the barrel behind the spokes sees little sky.
        const float t = platform::Mathf::InverseLerp(-w * 0.8f, face, v.x * outward);
        colors.push_back(OcclusionColor(0.35f + 0.65f * t * t));
    }
    mesh.SetColors(std::move(colors));
}

void BuildWheels(CarModelContext& ctx) {
    const CarBodyPlan& s = ctx.plan;
    const CarBodyLayout& L = ctx.layout;
    const char* names[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    // The tyre's section is symmetric, so one tyre serves all four wheels and a
    // rim each side serves its pair: the renderer draws alike meshes in one call.
    PanelMeshBuilder tyreShape, rimShape[2];
    AddTyre(tyreShape, s, false);
    auto tyre = tyreShape.Build(s.name + "_Tyre");
    ShadeTyre(*tyre, s);
    ctx.parts.vertexCount += tyreShape.VertexCount();
    std::shared_ptr<platform::Mesh> rims[2];
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        AddRim(rimShape[side], s, left);
        rims[side] = rimShape[side].Build(s.name + (left ? "_Rim_L" : "_Rim_R"));
        ShadeRim(*rims[side], s, left ? -1.0f : 1.0f);
        ctx.parts.vertexCount += rimShape[side].VertexCount();
    }
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2, left = i % 2 == 0;
        const float track = front ? s.trackFront : s.trackRear;
        const Vector3 at{(left ? -0.5f : 0.5f) * track, s.wheelRadius, front ? L.zFrontAxle : L.zRearAxle};
        GameObject& wheel = ctx.AddObject(names[i], ctx.root, at);
        ctx.AddSharedMesh(ctx.AddObject("Tyre", wheel.GetTransform(), Vector3::zero), tyre, ctx.materials.rubber);
        // The rim sits inside the tyre's shadow; only the tyre casts one.
        ctx.AddSharedMesh(ctx.AddObject("Rim", wheel.GetTransform(), Vector3::zero), rims[left ? 0 : 1],
                          ctx.materials.rim)
            .castShadows = false;
        CarWheelPart& part = ctx.parts.wheels[static_cast<std::size_t>(i)];
        part.name = names[i];
        part.front = front;
        part.left = left;
        part.transform = &wheel.GetTransform();
        part.position = at;
        part.radius = s.wheelRadius;
        part.width = s.wheelWidth;
    }
}

}  // namespace Velk
