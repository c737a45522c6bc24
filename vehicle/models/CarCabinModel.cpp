// The cabin seen through the glass: dashboard, seats and the steering wheel.
#include <algorithm>
#include <cmath>

#include "platform/core/Quaternion.h"
#include "vehicle/models/CarModelPieces.h"

namespace Velk {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

// The seat's shape goes into `interior` (cabin space); its object only marks where it is.
void AddSeat(CarModelContext& ctx, PanelMeshBuilder& interior, platform::Transform& cabin, const std::string& name,
             Vector3 at, float width) {
    const CarBodyLayout& L = ctx.layout;
    const float roofRoom = L.roofEdgeY - 0.12f - at.y;
    const float backHeight = std::clamp(roofRoom * 0.75f, 0.35f, 0.62f);
    PanelMeshBuilder m;
    m.AddBox(2, 1, 2, [&](float u, float v, float w) {
        return Vector3{(u - 0.5f) * width, (v - 0.5f) * 0.11f, (w - 0.5f) * 0.46f};
    });
    const Quaternion recline = Quaternion::Euler(-14.0f, 0, 0);
    const Vector3 backBase{0, 0.02f, -0.24f};
    m.AddBox(2, 3, 1, [&](float u, float v, float w) {
        return backBase + recline * Vector3{(u - 0.5f) * width, v * backHeight, (w - 0.5f) * 0.10f};
    });
    if (width < 0.7f)
        m.AddBlock(backBase + recline * Vector3{0, backHeight + 0.09f, 0}, {0.24f, 0.16f, 0.08f}, recline);
    m.Translate(at);
    interior.Append(m);
    GameObject& seat = ctx.AddObject(name, cabin, at);
    ctx.parts.seats.push_back(&seat.GetTransform());
}

}  // namespace

void BuildCabin(CarModelContext& ctx) {
    const CarBodyLayout& L = ctx.layout;
    const CarBodyPlan& s = ctx.plan;
    const float belt = s.cabin.beltHeight;
    GameObject& cabin = ctx.AddObject("Cabin", *ctx.body, Vector3::zero);
    ctx.parts.cabin = &cabin.GetTransform();

    const float inner = L.HalfWidth(0) - L.doorThickness - 0.03f;
    const float driverX = -inner * 0.47f;
    const float seatZ = L.zRoofFront - 0.35f;
    const float seatY = L.floorTop + std::clamp(belt - L.floorTop - 0.35f, 0.12f, 0.3f);
    // Seats and dashboard share a material and never move: one mesh, one draw.
    PanelMeshBuilder interior;
    AddSeat(ctx, interior, cabin.GetTransform(), "Seat_FL", {driverX, seatY, seatZ}, 0.5f);
    AddSeat(ctx, interior, cabin.GetTransform(), "Seat_FR", {-driverX, seatY, seatZ}, 0.5f);
    if (s.doorCount == 4)
        AddSeat(ctx, interior, cabin.GetTransform(), "Seat_Rear", {0, seatY + 0.02f, seatZ - 0.85f}, 2 * inner * 0.9f);

    // Steering wheel ahead of the driver, the column leaning towards the dash.
    const Vector3 wheelAt{driverX, belt + 0.02f, seatZ + 0.48f};
    const float ring = 0.18f, tube = 0.017f;
    PanelMeshBuilder sw;
    std::vector<Vector2> section;
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * platform::Mathf::PI * i / 8.0f;
        section.push_back({ring + tube * std::cos(a), tube * std::sin(a)});
    }
    sw.AddRevolved(section, 24);
    // The ring was built about X; turn it to face along Z.
    sw.Transform(0, Quaternion::Euler(0, 90, 0), Vector3::zero);
    for (int k = 0; k < 3; ++k) {
        const float a = platform::Mathf::PI * (0.5f + 2.0f * k / 3.0f) + platform::Mathf::PI;
        sw.AddBeam({0, 0, 0.01f}, {ring * std::cos(a), ring * std::sin(a), 0}, Vector3::forward, 0.025f, 0.012f);
    }
    sw.AddBlock({0, 0, 0.02f}, {0.08f, 0.08f, 0.05f});
    GameObject& steer = ctx.AddObject("SteeringWheel", cabin.GetTransform(), wheelAt);
    steer.GetTransform().SetLocalRotation(Quaternion::Euler(28.0f, 0, 0));
    // Inside the cabin nothing here shows in the sun's shadow.
    ctx.AddMesh(steer, sw, Vector3::zero, ctx.materials.trim, false, CarShade::None).castShadows = false;
    ctx.parts.steeringWheel = &steer.GetTransform();

    // Dashboard between the wheel and the windscreen base.
    const float zBack = wheelAt.z + 0.1f;
    const float zFront = std::max(L.zCowl + 0.02f, zBack + 0.15f);
    PanelMeshBuilder dash;
    dash.AddBox(CellsFor(2 * inner, 0.2f, 2), 1, 2, [&](float u, float v, float w) {
        const float z = zBack + (zFront - zBack) * w;
        return Vector3{(2 * u - 1) * inner, belt - 0.2f + (0.24f - 0.05f * w) * v, z};
    });
    interior.Append(dash);
    ctx.AddMesh(ctx.AddObject("Interior", cabin.GetTransform(), Vector3::zero), interior, Vector3::zero,
                ctx.materials.interior, false, CarShade::Interior)
        .castShadows = false;
}

}  // namespace Velk
