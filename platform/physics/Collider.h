#pragma once
#include "platform/physics/BulletPtr.h"
#include <memory>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Ray.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace platform {

class Rigidbody;
class PhysicsWorld;

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface properties. When two colliders touch, the pair uses the combine mode
// of higher priority (Maximum > Multiply > Minimum > Average).
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb);
};

// Base of all colliders. A collider belongs to the nearest Rigidbody on its object or
// an ancestor (its attached body) and is part of that body's compound shape; without
// one it is static. Disabled colliders and those on inactive objects take no part.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    const PhysicMaterial& Material() const { return material_; }
    void SetMaterial(const PhysicMaterial& m) { material_ = m; }

    // The body this collider moves with, or null when static.
    Rigidbody* AttachedRigidbody() const;
    // World-space bounding box of the collider as simulated now.
    Bounds GetBounds() const;
    // Nearest point on the collider to `point` (the point itself when inside).
    // Concave meshes and height fields answer with their bounding box.
    Vector3 ClosestPoint(Vector3 point) const;
    // This collider only; triggers included.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    // True while the collider takes part in the simulation.
    bool InSimulation() const { return inWorld_; }

protected:
    Collider() = default;
    // Builds the shape in the collider's frame with the object's world scale applied;
    // null when the collider has nothing to collide with (e.g. a mesh collider without mesh).
    virtual BtPtr<btCollisionShape> BuildShape(Vector3 scale) const = 0;
    // Offset of the shape from the object's origin, in object-local unscaled units.
    virtual Vector3 ShapeCenter() const { return Vector3::zero; }
    // Geometry changed: rebuild the shape now.
    void ShapeChanged();
    // Concave shapes cannot move; on a body they are replaced by their convex hull.
    virtual bool Concave() const { return false; }

private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    friend class WheelCollider;
    friend class MeshCollider;
    bool isTrigger_ = false;
    PhysicMaterial material_;

    // Simulation state, owned by the physics world.
    PhysicsWorld* world_ = nullptr;
    BtPtr<btCollisionShape> shape_;
    BtPtr<btCollisionObject> object_;  // static collider or trigger volume
    Vector3 builtScale_ = Vector3::one;
    Ref<Rigidbody> owner_;
    int childIndex_ = -1;   // index in the owner's compound
    bool inWorld_ = false;
    bool shapeBuilt_ = false;
    bool registered_ = false;
    std::uint64_t syncedPose_ = ~0ull;
    int syncedLayer_ = -1;  // the object's layer its Bullet pairs were filtered with
    int registryIndex_ = -1;
};

class BoxCollider final : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; ShapeChanged(); }
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 s) { size_ = s; ShapeChanged(); }

protected:
    BtPtr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return center_; }

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

class SphereCollider final : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; ShapeChanged(); }
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }

protected:
    BtPtr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return center_; }

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

// Direction: 0 = X, 1 = Y, 2 = Z. Height is the full length including the caps.
class CapsuleCollider final : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; ShapeChanged(); }
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    float Height() const { return height_; }
    void SetHeight(float h) { height_ = h; ShapeChanged(); }
    int Direction() const { return direction_; }
    void SetDirection(int d) { direction_ = (d >= 0 && d <= 2) ? d : 1; ShapeChanged(); }

protected:
    BtPtr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return center_; }

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh (static objects) or its convex hull (`convex`, and always on a body:
// one hull per collider, see docs/physics.md). Assigning a mesh rebuilds the shape at
// once, also from inside a collision callback.
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    void SetSharedMesh(CollisionMesh mesh) { SetSharedMesh(std::make_shared<const CollisionMesh>(std::move(mesh))); }
    void ClearMesh() { SetSharedMesh(std::shared_ptr<const CollisionMesh>()); }
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

protected:
    BtPtr<btCollisionShape> BuildShape(Vector3 scale) const override;
    bool Concave() const override { return !convex_; }

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

// A regular height grid over the XZ plane of the object: `heights` has
// resolutionX × resolutionZ samples (row-major, X fastest) in metres above the object,
// spanning `size` (x, z). Optional layer weights (e.g. from a splat texture) let game
// code ask which surface is under a point.
class TerrainCollider final : public Collider {
public:
    struct HeightField {
        int resolutionX = 0;
        int resolutionZ = 0;
        Vector2 size{1.0f, 1.0f};
        std::vector<float> heights;
        // weightLayers maps of weightResolutionX × weightResolutionZ, each value 0..1.
        int weightResolutionX = 0;
        int weightResolutionZ = 0;
        std::vector<std::vector<float>> weights;
    };
    // False (and an error) when the sample count does not match the resolution.
    bool SetHeightField(HeightField field);
    const HeightField& Field() const { return field_; }
    // Height of the surface above the object at an object-local (x, z), bilinear.
    float SampleHeight(float x, float z) const;
    // Weights of all layers at a world point (empty without a weight map).
    std::vector<float> GetWeightsAt(Vector3 worldPoint) const;
    // Index of the heaviest layer at a world point, -1 without weights.
    int GetDominantLayerAt(Vector3 worldPoint) const;

protected:
    BtPtr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override;
    bool Concave() const override { return true; }

private:
    HeightField field_;
    float minHeight_ = 0, maxHeight_ = 0;
};

}  // namespace platform
