#include "vehicle/models/CarModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/render/ContactShadow.h"
#include "vehicle/models/CarModelPieces.h"

namespace Velk {

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::ShaderKind;
using platform::Vector3;

namespace {

// `reflectivity` is the share of the sky mirrored head-on; `metallic` 1 is bare metal.
std::shared_ptr<Material> Make(ShaderKind kind, Color color, const std::string& name, float smoothness,
                               float reflectivity = 0.0f, float metallic = 0.0f) {
    auto m = Material::Create(kind, color, name);
    m->smoothness = smoothness;
    m->reflectivity = reflectivity;
    m->metallic = metallic;
    return m;
}

}  // namespace

CarMaterials CarMaterials::For(const CarBodyPlan& plan) {
    CarMaterials m;
    // Paint under a clear coat; chrome bare metal, the rims mostly; rubber and the
    // cabin matt; tinted glass that mirrors the sky more the flatter it is seen.
    m.paint = Make(ShaderKind::Lit, plan.bodyColor, plan.name + "_Paint", 0.8f, 0.05f);
    m.trim = Make(ShaderKind::Lit, plan.trimColor, plan.name + "_Trim", 0.35f, 0.03f);
    m.chrome = Make(ShaderKind::Lit, {0.86f, 0.87f, 0.89f, 1}, plan.name + "_Chrome", 0.92f, 0.9f, 1.0f);
    m.rubber = Make(ShaderKind::Lit, {0.085f, 0.085f, 0.09f, 1}, plan.name + "_Tyre", 0.12f, 0.02f);
    // Painted alloy: part metal, so a rim still reads in a dim room.
    m.rim = Make(ShaderKind::Lit, plan.rimColor, plan.name + "_Rim", 0.72f, 0.5f, 0.6f);
    m.interior = Make(ShaderKind::Lit, plan.interiorColor, plan.name + "_Interior", 0.2f);
    m.grille = Make(ShaderKind::Lit, {0.05f, 0.05f, 0.055f, 1}, plan.name + "_Grille", 0.4f, 0.03f);
    m.glass = Make(ShaderKind::Transparent, {0.14f, 0.19f, 0.24f, 0.38f}, plan.name + "_Glass", 0.95f, 0.08f);
    auto lamp = [&](Color lens, Color glow, const char* what) {
        auto l = Make(ShaderKind::Emissive, lens, plan.name + "_" + what, 0.9f, 0.06f);
        l->emissionColor = glow;
        return l;
    };
    m.headLamp = lamp({0.92f, 0.93f, 0.88f, 1}, {0.35f, 0.35f, 0.32f, 1}, "HeadLamp");
    m.tailLamp = lamp({0.70f, 0.05f, 0.04f, 1}, {0.35f, 0.02f, 0.01f, 1}, "TailLamp");
    m.brakeLamp = lamp({0.62f, 0.04f, 0.04f, 1}, Color::black, "BrakeLamp");
    m.reverseLamp = lamp({0.90f, 0.90f, 0.90f, 1}, Color::black, "ReverseLamp");
    m.lampGlass = m.headLamp;
    return m;
}

CarModelContext::CarModelContext(const CarBodyPlan& s, GameObject& r, CarModelParts& p)
    : plan(s), layout(s), materials(CarMaterials::For(s)), parts(p), root(r.GetTransform()) {}

GameObject& CarModelContext::AddObject(const std::string& name, platform::Transform& parent, Vector3 origin,
                                       Vector3 parentOrigin) {
    GameObject& o = GameObject::Create(name, &parent);
    // A plain difference is enough because nothing here is rotated: a child at (0.5, 1, 0) under a
    // parent at (0, 1, 0) gets (0.5, 0, 0).
    o.GetTransform().SetLocalPosition(origin - parentOrigin);
    return o;
}

platform::Color32 OcclusionColor(float ao) {
    const float c = std::pow(std::isfinite(ao) ? std::clamp(ao, 0.0f, 1.0f) : 1.0f, 1.0f / 2.2f);
    const auto b = static_cast<std::uint8_t>(std::lround(c * 255.0f));
    return {b, b, b, 255};
}

namespace {

float Smooth01(float a, float b, float v) {
    const float t = platform::Mathf::InverseLerp(a, b, v);
    return t * t * (3.0f - 2.0f * t);
}

// `offset` takes the mesh's vertices back to model space.
void Shade(platform::Mesh& mesh, Vector3 offset, CarShade shade, const CarBodyPlan& plan, const CarBodyLayout& L) {
    if (shade == CarShade::None) return;
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    std::vector<platform::Color32> colors(v.size());
    const float ground = plan.groundClearance, belt = plan.cabin.beltHeight;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float y = v[i].y + offset.y;
        const float down = i < n.size() ? std::max(0.0f, -n[i].y) : 0.0f;
        float ao = 1.0f;
        if (shade == CarShade::Body) {
            // The road hides the sky from the sills and the underside.
            ao = (0.62f + 0.38f * Smooth01(ground - 0.02f, ground + 0.5f, y)) * (1.0f - 0.45f * down);
        } else {
            ao = 0.5f + 0.5f * Smooth01(L.floorTop, belt + 0.25f, y);
        }
        colors[i] = OcclusionColor(ao);
    }
    mesh.SetColors(std::move(colors));
}

}  // namespace

platform::MeshRenderer& CarModelContext::AddMesh(GameObject& object, PanelMeshBuilder& mesh, Vector3 origin,
                                                 std::shared_ptr<Material> material, bool shell, CarShade shade) {
    if (shell)
        for (const Vector3& v : mesh.Vertices()) {
            if (!hasBounds) {
                parts.bodyBounds = platform::Bounds(v, Vector3::zero);
                hasBounds = true;
            }
            parts.bodyBounds.Encapsulate(v);
        }
    mesh.Translate(-origin);
    auto& filter = object.AddComponent<platform::MeshFilter>();
    auto built = mesh.Build(object.Name());
    Shade(*built, origin, shade, plan, layout);
    filter.SetMesh(std::move(built));
    parts.vertexCount += mesh.VertexCount();
    lastFilter_ = &filter;
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

platform::MeshRenderer& CarModelContext::AddSharedMesh(GameObject& object, std::shared_ptr<platform::Mesh> mesh,
                                                       std::shared_ptr<Material> material) {
    auto& filter = object.AddComponent<platform::MeshFilter>();
    // Set as this object's own mesh, so nothing copies it per wheel.
    filter.SetMesh(std::move(mesh));
    lastFilter_ = &filter;
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

// Squeezes the r by r square at each corner into a quarter disc and leaves other points alone.
// With hx = hy = 1 and r = 0.2, the corner (1, 1) has k = 0.707 and lands on (0.941, 0.941).
void RoundCorner(float& px, float& py, float hx, float hy, float r) {
    r = std::fmin(r, 0.95f * std::fmin(hx, hy));
    if (!(r > 0.0f)) return;
    float ax = std::fabs(px) - (hx - r), ay = std::fabs(py) - (hy - r);
    if (ax <= 0.0f || ay <= 0.0f) return;
    const float k = std::fmax(ax, ay) / std::sqrt(ax * ax + ay * ay);
    ax *= k;
    ay *= k;
    px = std::copysign(hx - r + ax, px);
    py = std::copysign(hy - r + ay, py);
}

// Compares `front` for doors only, since other parts may be recorded with either value. The
// pointer is into `hinged`, so it lasts only while that vector is unchanged; no match gives null.
const CarHingedPart* CarModelParts::FindHinged(CarPartKind kind, CarSide side, bool front) const {
    for (const auto& h : hinged)
        if (h.kind == kind && h.side == side && (kind != CarPartKind::Door || h.front == front)) return &h;
    return nullptr;
}

CarModelParts CarModelBuilder::Build(const CarBodyPlan& plan, GameObject& root) {
    CarModelParts parts;
    const auto faults = plan.Validate();
    if (!faults.empty()) {
        platform::Log::Error(platform::Format("[{0}] car model not built: {1}", plan.name, faults.front()));
        return parts;
    }
    parts.root = &root.GetTransform();
    CarModelContext ctx(plan, root, parts);
    GameObject& body = ctx.AddObject("Body", ctx.root, Vector3::zero);
    ctx.body = &body.GetTransform();
    parts.body = ctx.body;
    BuildBodyPanels(ctx);
    BuildOpenings(ctx);
    BuildGlazing(ctx);
    BuildLamps(ctx);
    BuildCabin(ctx);
    BuildWheels(ctx);
    // The car sits on the road: a soft dark patch under it, from the shell's box.
    auto& contact = root.AddComponent<platform::ContactShadow>();
    contact.center = {parts.bodyBounds.center.x, 0.0f, parts.bodyBounds.center.z};
    contact.halfWidth = plan.width * 0.5f;
    contact.halfLength = parts.bodyBounds.extents.z;
    contact.height = std::max(0.4f, plan.cabin.beltHeight * 0.6f);
    contact.strength = 0.7f;
    return parts;
}

}  // namespace Velk
