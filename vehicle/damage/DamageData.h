#pragma once
// Plain records of the damage system: one hit, one deformable mesh, one
// part's collected damage, one debug contact.
#include <memory>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Transform.h"

namespace Velk {

class DamageableObject;

// One hit, in world space. DamageForce is a relative velocity (m/s) or a
// scaled impulse and points into the body.
struct DamageData {
    platform::Vector3 DamagePoint;
    platform::Vector3 DamageForce;
    platform::Vector3 SurfaceNormal;
    float MassFactor = 1.0f;
    float DamageMultiplier = 1.0f;
};

// A deformable mesh of the vehicle. Mesh is the vehicle's own copy of a drawn
// mesh (null for a collider-only record, which keeps its geometry in
// ColliderMesh). Verts is the working copy hits edit; the meshes take it at
// finalize.
struct DamageMeshData {
    platform::Ref<platform::Transform> Transform;
    platform::Ref<platform::MeshCollider> MeshCollider;
    bool Damaged = false;
    bool ColliderDirty = false;  // the collider takes Verts at the next step
    std::vector<platform::Vector3> InitialVerts;
    std::vector<platform::Vector3> Verts;
    std::shared_ptr<platform::Mesh> Mesh;
    // Collider-only records: the collider's triangles and the bounds of Verts
    // as last finalized (a drawn mesh keeps its own bounds).
    std::shared_ptr<const platform::CollisionMesh> ColliderMesh;
    platform::Bounds ColliderBounds;
    // Per vertex: the dent noise of the x and y it was last sampled at. A hit
    // moving a vertex only along z (head-on) leaves its noise as it was.
    struct NoiseSample {
        float x, y, value;
    };
    std::vector<NoiseSample> Noise;

    // Local bounds the coarse test uses.
    const platform::Bounds& LocalBounds() const { return Mesh ? Mesh->GetBounds() : ColliderBounds; }
};

// A part's strongest hit since the last finalize.
struct DamageableObjectData {
    platform::Ref<DamageableObject> Object;
    float Damage = 0.0f;

    void TrySetMaxDamage(float damage) {
        if (damage > Damage) Damage = damage;
    }
    void ApplyDamage();
};

struct GizmoData {
    platform::Vector3 ContactPoint;
    platform::Vector3 Normal;
    platform::Vector3 Force;
};

}  // namespace Velk
