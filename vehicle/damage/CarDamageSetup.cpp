#include "vehicle/damage/CarDamageSetup.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "vehicle/damage/CarDetachablePartsBreakForceAbTestController.h"
#include "vehicle/damage/DetachableObject.h"
#include "vehicle/damage/GlassDO.h"
#include "vehicle/damage/LightObject.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Velk {

using platform::GameObject;
using platform::Vector3;

namespace {

// Copies the intact material, because changing the shared one would alter each pane that uses it.
// Without an intact material it starts from a new transparent one. The alpha of 0.86 leaves the
// pane mostly opaque.
std::shared_ptr<platform::Material> CrazedGlass(const std::shared_ptr<platform::Material>& intact) {
    auto m = intact ? std::make_shared<platform::Material>(*intact)
                    : platform::Material::Create(platform::ShaderKind::Transparent);
    m->name += "_Broken";
    m->color = {0.78f, 0.82f, 0.84f, 0.86f};
    m->smoothness = 0.35f;
    return m;
}

std::shared_ptr<platform::Material> BrokenLens(const std::shared_ptr<platform::Material>& intact) {
    auto m = intact ? std::make_shared<platform::Material>(*intact) : platform::Material::Create(platform::ShaderKind::Lit);
    m->name += "_Broken";
    // Dims the lens to a quarter of its colour, so a red of 0.8 becomes 0.2. Alpha is set
    // afterwards, so the lens ends up opaque whatever the scaling did to it, and black emission
    // stops any glow.
    m->color = m->color * 0.25f;
    m->color.a = 1.0f;
    m->emissionColor = platform::Color::black;
    m->smoothness = 0.2f;
    return m;
}

// Head and tail lamps both leave the switch and share the Main type, as would any kind that has no
// case here.
CarLightType LightTypeOf(CarLampKind kind) {
    switch (kind) {
        case CarLampKind::BrakeLight: return CarLightType::Brake;
        case CarLampKind::ReverseLight: return CarLightType::Reverse;
        case CarLampKind::HeadLight:
        case CarLampKind::TailLight: break;
    }
    return CarLightType::Main;
}

// Centre and four points spread over the part's two widest axes.
std::vector<Vector3> CheckPoints(const platform::Bounds& b) {
    const Vector3 c = b.center, e = b.extents;
    const float ext[3] = {e.x, e.y, e.z};
    int order[3] = {0, 1, 2};
    // Sorts the axis indices from widest to narrowest. A door panel with extents of 0.05, 0.4 and
    // 0.5 picks Z and then Y, giving its centre plus four points at ±0.3 in Z and ±0.24 in Y,
    // while X stays at the centre.
    std::sort(order, order + 3, [&](int i, int j) { return ext[i] > ext[j]; });
    const int a0 = order[0], a1 = order[1];
    std::vector<Vector3> points{c};
    for (float s0 : {-0.6f, 0.6f})
        for (float s1 : {-0.6f, 0.6f}) {
            Vector3 p = c;
            p[a0] += s0 * ext[a0];
            p[a1] += s1 * ext[a1];
            points.push_back(p);
        }
    return points;
}

// A coarse hull from evenly picked vertices of the part's mesh, on a child so
// it dents as its own record and rebuilds cheaply.
void AddCoarseCollider(GameObject& part, const platform::Mesh& mesh) {
    const auto& v = mesh.Vertices();
    // Fewer than four points cannot enclose a volume, so such a part gets no collider here.
    if (v.size() < 4) return;
    platform::CollisionMesh shape;
    // Integer division makes the constant a target and not a cap. If it were 32, a mesh of 100
    // vertices would give a step of 3 and 34 points, and one of 63 vertices would keep all 63. The
    // minimum of 1 keeps the loop moving on small meshes.
    const std::size_t step = std::max<std::size_t>(1, v.size() / CarDamageSetup::kColliderPoints);
    for (std::size_t i = 0; i < v.size(); i += step) shape.vertices.push_back(v[i]);
    auto& holder = GameObject::Create("Collider", &part.GetTransform());
    holder.SetLayer(part.Layer());
    auto& collider = holder.AddComponent<platform::MeshCollider>();
    // The shape holds vertices and no triangles, so it is used as a convex hull around those
    // points.
    collider.SetConvex(true);
    collider.SetSharedMesh(std::move(shape));
}

}  // namespace

// Returns a reference into the settings passed in, so it must not outlive them. A value outside
// the listed kinds falls back to the door's settings.
const DetachablePartSettings& CarDamageSetup::PartSettings(const DamageSettings& s, CarPartKind kind) {
    switch (kind) {
        case CarPartKind::Door: return s.Door;
        case CarPartKind::Hood: return s.Hood;
        case CarPartKind::Trunk: return s.Trunk;
        case CarPartKind::Tailgate: return s.Tailgate;
        case CarPartKind::FrontBumper: return s.FrontBumper;
        case CarPartKind::RearBumper: return s.RearBumper;
    }
    return s.Door;
}

VehicleDamageController& CarDamageSetup::Apply(GameObject& root, const CarModelParts& parts, const DamageSettings& s) {
    auto& damage = root.AddComponent<VehicleDamageController>();
    damage.MaxDamage = s.MaxDamage;
    damage.DamageFactor = s.DamageFactor;
    damage.MaxCollisionMagnitude = s.MaxCollisionMagnitude;
    damage.MaxImpulseMagnitude = s.MaxImpulseMagnitude;
    damage.MaxDeformRadiusInMaxMag = s.MaxDeformRadiusInMaxMag;
    damage.DeformMultiplier = s.DeformMultiplier;
    damage.DamageDistanceCurve = std::make_shared<platform::AnimationCurve>(s.DamageDistanceCurve);
    damage.MaxContactPoints = s.MaxContactPoints;
    damage.MaxDamageQueueCount = s.MaxDamageQueueCount;
    damage.UseNoise = s.UseNoise;
    damage.NoiseSize = s.NoiseSize;
    damage.CalculateNormals = s.CalculateNormals;
    damage.MoveCarWhileRestoring = s.MoveCarWhileRestoring;
    damage.SmoothMeshRestore = s.SmoothMeshRestore;
    damage.SmoothRestoreSpeed = s.SmoothRestoreSpeed;
    // Wheels spin and steer: their meshes never dent.
    for (const auto& wheel : parts.wheels)
        if (wheel.transform) damage.IgnoreFindInChildsMeshesAndColliders.push_back(wheel.transform);

    for (const auto& pane : parts.glass) {
        if (!pane.transform) continue;
        auto& glass = pane.transform->GetGameObject().AddComponent<GlassDO>();
        glass.Health = s.GlassHealth;
        glass.SoundShardsType = pane.kind == CarGlassKind::Windscreen ? GlassShardsType::Hard : GlassShardsType::Medium;
        // Laminated windscreens craze and stay; side and rear panes fall out.
        if (pane.kind == CarGlassKind::Windscreen && pane.renderer)
            glass.BrokenGlassMaterial = CrazedGlass(pane.renderer->SharedMaterial());
    }

    for (const auto& lamp : parts.lamps) {
        if (!lamp.transform || !lamp.renderer) continue;
        auto& light = lamp.transform->GetGameObject().AddComponent<LightObject>();
        light.Health = s.LampHealth;
        light.CarLightType = LightTypeOf(lamp.kind);
        light.SoundShardsType = GlassShardsType::Easy;
        const auto lens = lamp.renderer->SharedMaterial();
        auto on = lens ? std::make_shared<platform::Material>(*lens) : platform::Material::Create(platform::ShaderKind::Emissive);
        on->name += "_On";
        on->emissionColor = lamp.onEmission;
        light.OnLightMaterial = on;
        light.BrokenGlassMaterial = BrokenLens(lens);
    }

    for (const auto& hinged : parts.hinged) {
        if (!hinged.transform) continue;
        GameObject& go = hinged.transform->GetGameObject();
        const DetachablePartSettings& p = PartSettings(s, hinged.kind);
        auto& part = go.AddComponent<DetachableObject>();
        part.Mass = hinged.mass;
        part.Drag = p.Drag;
        part.AngularDrag = p.AngularDrag;
        part.LooseForce = p.LooseForce;
        part.BreakForce = p.BreakForce;
        part.TearForce = p.TearForce;
        part.UseLoseHealth = p.UseLoseHealth;
        PartJoint joint;
        joint.hingeAnchor = Vector3::zero;  // the part's origin sits on its hinge
        joint.hingeAxis = platform::Quaternion::Inverse(hinged.transform->LocalRotation()) * hinged.axis;
        joint.useLimits = hinged.maxAngle > hinged.minAngle;
        joint.minLimit = hinged.minAngle;
        joint.maxLimit = hinged.maxAngle;
        joint.useSpring = p.UseSpring;
        joint.springForce = p.SpringForce;
        joint.springDamper = p.SpringDamper;
        joint.UseDetachSpeed = p.UseDetachSpeed;
        joint.springForceMaxSpeed = p.SpringForceMaxSpeed;
        joint.springTargetPositionMaxSpeed = hinged.minAngle + p.OpenAtSpeed * (hinged.maxAngle - hinged.minAngle);
        joint.maxDetachSpeed = p.MaxDetachSpeed;
        joint.carDirection = p.CarDirection;
        joint.DetachTime = p.DetachTime;
        part.Joints = {joint};
        if (hinged.mesh)
            if (auto mesh = hinged.mesh->SharedMesh()) {
                part.DamageCheckPoints = CheckPoints(mesh->GetBounds());
                AddCoarseCollider(go, *mesh);
            }
    }

    auto& ab = root.AddComponent<Game::CarDetachablePartsBreakForceAbTestController>();
    ab._breakingFastConfig = s.BreakingFast;
    return damage;
}

}  // namespace Velk
