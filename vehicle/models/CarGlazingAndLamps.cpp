// Fixed glass (windscreen, a trunk car's rear window, quarter lights), the
// lamps and the grille.
#include <algorithm>
#include <cmath>

#include "vehicle/models/CarModelPieces.h"

namespace Velk {

using platform::GameObject;
using platform::Vector3;

namespace {

void AddFixedPane(CarModelContext& ctx, CarGlassKind kind, const std::string& name, Vector3 p00, Vector3 p10,
                  Vector3 p01, Vector3 p11) {
    PanelMeshBuilder m;
    const Vector3 inward = Vector3::Cross(p10 - p00, p01 - p00).Normalized();
    // Inward: towards the cabin's middle.
    const Vector3 mid = (p00 + p11) * 0.5f;
    const Vector3 toCabin = Vector3{0, ctx.layout.roofEdgeY * 0.5f, (ctx.layout.zRoofFront + ctx.layout.zRoofRear) * 0.5f} - mid;
    const Vector3 n = Vector3::Dot(inward, toCabin) < 0 ? -inward : inward;
    const float t = ctx.layout.glassThickness;
    m.AddBox(3, 3, 1, [&](float u, float v, float w) {
        const Vector3 a = Vector3::LerpUnclamped(p00, p10, u), b = Vector3::LerpUnclamped(p01, p11, u);
        return Vector3::LerpUnclamped(a, b, v) + n * (t * w);
    });
    GameObject& o = ctx.AddObject(name, *ctx.body, mid);
    auto& r = ctx.AddMesh(o, m, mid, ctx.materials.glass, true, CarShade::None);
    r.castShadows = false;
    ctx.parts.glass.push_back({kind, CarSide::Centre, name, &o.GetTransform(), &r});
}

}  // namespace

// Adds the panes that are fixed to the body. Quarter lights appear only where the gap between door
// and window line is wide enough.
void BuildGlazing(CarModelContext& ctx) {
    const CarBodyLayout& L = ctx.layout;
    const CarBodyPlan& s = ctx.plan;
    const float belt = s.cabin.beltHeight;
    const float inset = L.pillarWidth * 0.4f;
    // Half widths at the belt and at the roof edge, each pulled in by 40% of a pillar width.
    // Taking them separately makes the pane follow the sides as the cabin narrows.
    const float xb = L.GlassX(belt) - inset, xt = L.GlassX(L.roofEdgeY) - inset;
    AddFixedPane(ctx, CarGlassKind::Windscreen, "Glass_Windscreen", {-xb, belt - 0.01f, L.zCowl},
                 {xb, belt - 0.01f, L.zCowl}, {-xt, L.roofEdgeY - 0.02f, L.zRoofFront}, {xt, L.roofEdgeY - 0.02f, L.zRoofFront});
    // An upright back gets no fixed rear pane here, since its rear face is an opening tailgate or
    // doors.
    if (!L.UprightBack())
        AddFixedPane(ctx, CarGlassKind::RearWindow, "Glass_Rear", {-xb, belt - 0.01f, L.zRearWindowBase},
                     {xb, belt - 0.01f, L.zRearWindowBase}, {-xt, L.roofEdgeY - 0.02f, L.zRoofRear},
                     {xt, L.roofEdgeY - 0.02f, L.zRoofRear});
    // Half a pillar comes off each end of a quarter light, so a gap of 0.20 with pillars of 0.06
    // leaves a pane 0.14 long.
    const float half = L.pillarWidth * 0.5f;
    for (CarSide side : {CarSide::Left, CarSide::Right}) {
        const char* tag = side == CarSide::Left ? "L" : "R";
        if (L.zCowl - L.zDoorFront > 0.08f)
            AddSideGlass(ctx, side, std::string("Glass_QuarterFront") + tag, *ctx.body, Vector3::zero,
                         L.zDoorFront + half, L.zCowl - half);
        if (s.cargoWindows && L.zDoorRear - L.zRearWindowBase > 0.08f)
            AddSideGlass(ctx, side, std::string("Glass_QuarterRear") + tag, *ctx.body, Vector3::zero,
                         L.zRearWindowBase + half, L.zDoorRear - half);
    }
}

namespace {

void AddLamp(CarModelContext& ctx, CarLampKind kind, CarSide side, const std::string& name, Vector3 centre,
             Vector3 size, std::shared_ptr<platform::Material> material, platform::Color on) {
    PanelMeshBuilder m;
    m.AddBox(2, 2, 1, [&](float u, float v, float w) {
        return centre + Vector3{(u - 0.5f) * size.x, (v - 0.5f) * size.y, (w - 0.5f) * size.z};
    });
    GameObject& o = ctx.AddObject(name, *ctx.body, centre);
    auto& r = ctx.AddMesh(o, m, centre, std::move(material), true, CarShade::None);
    r.castShadows = false;
    ctx.parts.lamps.push_back({kind, side, name, &o.GetTransform(), &r, on});
}

}  // namespace

void BuildLamps(CarModelContext& ctx) {
    const CarBodyLayout& L = ctx.layout;
    const CarBodyPlan& s = ctx.plan;
    const auto& mat = ctx.materials;
    const platform::Color headOn{4.0f, 3.9f, 3.5f, 1}, tailOn{1.2f, 0.05f, 0.03f, 1}, brakeOn{4.0f, 0.15f, 0.1f, 1},
        reverseOn{3.0f, 3.0f, 3.0f, 1};

    // Front: lamps between the bumper and the hood, grille between them.
    const float frontTop = L.HoodLine(L.zFrontFace) - L.hoodThickness - 0.03f;
    const float frontSpace = frontTop - L.bumperTop;
    float lampW = 0.28f, lampH = std::min(0.13f, frontSpace * 0.7f);
    switch (s.style) {
        case CarBodyStyle::OffRoad: lampW = 0.19f; lampH = std::min(0.19f, frontSpace * 0.8f); break;
        case CarBodyStyle::Sports: lampW = 0.36f; lampH = std::min(0.08f, frontSpace * 0.6f); break;
        case CarBodyStyle::Race: lampW = 0.30f; lampH = std::min(0.09f, frontSpace * 0.6f); break;
        case CarBodyStyle::Van: lampW = 0.26f; lampH = std::min(0.16f, frontSpace * 0.7f); break;
        case CarBodyStyle::Suv: lampW = 0.32f; lampH = std::min(0.12f, frontSpace * 0.7f); break;
        case CarBodyStyle::Sedan: break;
    }
    const float fy = L.bumperTop + frontSpace * 0.55f;
    const float fz = L.zFrontFace + 0.012f;
    const float fw = L.HalfWidth(L.zFrontFace);
    for (CarSide side : {CarSide::Left, CarSide::Right}) {
        const float sx = side == CarSide::Left ? -1.0f : 1.0f;
        AddLamp(ctx, CarLampKind::HeadLight, side, side == CarSide::Left ? "HeadLight_L" : "HeadLight_R",
                {sx * (fw - 0.07f - lampW * 0.5f), fy, fz}, {lampW, lampH, 0.04f}, mat.headLamp, headOn);
    }
    {
        PanelMeshBuilder grille;
        const float gw = std::max(0.2f, fw - 0.1f - lampW - 0.04f);
        grille.AddBlock({0, fy, fz - 0.005f}, {2 * gw, std::min(lampH * 1.1f, frontSpace * 0.8f), 0.03f});
        GameObject& o = ctx.AddObject("Grille", *ctx.body, Vector3::zero);
        // Flat on the front face, inside the body's own shadow.
        ctx.AddMesh(o, grille, Vector3::zero, mat.grille, true).castShadows = false;
    }

    // Rear: a cluster under the trunk lid, or a band under an upright tailgate.
    const float rz = L.zRearFace - 0.012f;
    const float rw = L.HalfWidth(L.zRearFace);
    float y0, y1;
    if (L.UprightBack()) {
        y0 = L.bumperTop + 0.025f;
        y1 = L.bumperTop + 0.145f;
    } else {
        y0 = L.bumperTop + 0.03f;
        y1 = std::min(L.DeckLine(L.zRearFace) - L.lidThickness - 0.04f, y0 + 0.18f);
    }
    const float h = std::max(0.05f, y1 - y0);
    const float clusterW = s.style == CarBodyStyle::Sports || s.style == CarBodyStyle::Race ? 0.42f : 0.34f;
    for (CarSide side : {CarSide::Left, CarSide::Right}) {
        const float sx = side == CarSide::Left ? -1.0f : 1.0f;
        const char* tag = side == CarSide::Left ? "L" : "R";
        const float outer = rw - 0.05f;
        const float tailW = clusterW * 0.7f, revW = clusterW * 0.3f - 0.01f;
        const float xTail = sx * (outer - tailW * 0.5f);
        AddLamp(ctx, CarLampKind::TailLight, side, std::string("TailLight_") + tag, {xTail, y0 + h * 0.75f, rz},
                {tailW, h * 0.5f - 0.005f, 0.04f}, mat.tailLamp, tailOn);
        AddLamp(ctx, CarLampKind::BrakeLight, side, std::string("BrakeLight_") + tag, {xTail, y0 + h * 0.25f, rz},
                {tailW, h * 0.5f - 0.005f, 0.04f}, mat.brakeLamp, brakeOn);
        AddLamp(ctx, CarLampKind::ReverseLight, side, std::string("ReverseLight_") + tag,
                {sx * (outer - tailW - 0.01f - revW * 0.5f), y0 + h * 0.5f, rz}, {revW, h, 0.04f}, mat.reverseLamp,
                reverseOn);
    }
}

}  // namespace Velk
