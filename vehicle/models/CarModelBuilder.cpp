/*
 * Turns a validated body plan into scene objects by running a fixed series of build stages over
 * one shared CarModelContext. The context carries the plan, the layout and materials derived from
 * it, and a reference to the CarModelParts being filled, so stages report by writing there instead
 * of returning values. Geometry is made in model space, and AddObject and AddMesh then shift it to
 * each object's own origin. The Body object must exist before the first stage, because parts are
 * hung under it.
 */
#include "vehicle/models/CarModelBuilder.h"

#include <cmath>

#include "platform/core/Log.h"
#include "vehicle/models/CarModelPieces.h"

namespace Velk {

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::ShaderKind;
using platform::Vector3;

namespace {

std::shared_ptr<Material> Make(ShaderKind kind, Color color, const std::string& name, float smoothness) {
    auto m = Material::Create(kind, color, name);
    m->smoothness = smoothness;
    return m;
}

}  // namespace

CarMaterials CarMaterials::For(const CarBodyPlan& plan) {
    CarMaterials m;
    m.paint = Make(ShaderKind::Lit, plan.bodyColor, plan.name + "_Paint", 0.7f);
    m.trim = Make(ShaderKind::Lit, plan.trimColor, plan.name + "_Trim", 0.3f);
    m.chrome = Make(ShaderKind::Lit, {0.82f, 0.83f, 0.85f, 1}, plan.name + "_Chrome", 0.9f);
    m.rubber = Make(ShaderKind::Lit, {0.07f, 0.07f, 0.075f, 1}, plan.name + "_Tyre", 0.1f);
    m.rim = Make(ShaderKind::Lit, plan.rimColor, plan.name + "_Rim", 0.8f);
    m.interior = Make(ShaderKind::Lit, plan.interiorColor, plan.name + "_Interior", 0.2f);
    m.grille = Make(ShaderKind::Lit, {0.05f, 0.05f, 0.055f, 1}, plan.name + "_Grille", 0.4f);
    m.glass = Make(ShaderKind::Transparent, {0.16f, 0.22f, 0.28f, 0.55f}, plan.name + "_Glass", 0.95f);
    auto lamp = [&](Color lens, Color glow, const char* what) {
        auto l = Make(ShaderKind::Emissive, lens, plan.name + "_" + what, 0.9f);
        l->emissionColor = glow;
        return l;
    };
    m.headLamp = lamp({0.92f, 0.93f, 0.88f, 1}, {0.35f, 0.35f, 0.32f, 1}, "HeadLamp");
    m.tailLamp = lamp({0.70f, 0.05f, 0.04f, 1}, {0.35f, 0.02f, 0.01f, 1}, "TailLamp");
    m.brakeLamp = lamp({0.62f, 0.04f, 0.04f, 1}, Color::black, "BrakeLamp");
    m.reverseLamp = lamp({0.90f, 0.90f, 0.90f, 1}, Color::black, "ReverseLamp");
    // Shares the head lamp's material object, so changing the emission of one changes both.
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

platform::MeshRenderer& CarModelContext::AddMesh(GameObject& object, PanelMeshBuilder& mesh, Vector3 origin,
                                                 std::shared_ptr<Material> material, bool shell) {
    // Measured before Translate, while the vertices are still in model space. The first vertex
    // seeds the box, so it does not depend on a default box.
    if (shell)
        for (const Vector3& v : mesh.Vertices()) {
            if (!hasBounds) {
                parts.bodyBounds = platform::Bounds(v, Vector3::zero);
                hasBounds = true;
            }
            parts.bodyBounds.Encapsulate(v);
        }
    // This moves the caller's mesh, so anything measured from it in model space has to be read
    // before AddMesh.
    mesh.Translate(-origin);
    auto& filter = object.AddComponent<platform::MeshFilter>();
    filter.SetMesh(mesh.Build(object.Name()));
    parts.vertexCount += mesh.VertexCount();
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
    return parts;
}

}  // namespace Velk
