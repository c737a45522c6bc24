#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform {

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
    // The enum values double as priorities, so the larger one wins and the order of the colliders
    // does not matter. Average (0) with Multiply (2) picks Multiply: 0.6 and 0.5 give 0.3.
    auto mode = static_cast<PhysicMaterialCombine>(std::max(static_cast<int>(ma), static_cast<int>(mb)));
    switch (mode) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        default: return (a + b) * 0.5f;
    }
}

Rigidbody* RaycastHit::GetRigidbody() const {
    Collider* c = collider.Get();
    return c ? c->AttachedRigidbody() : nullptr;
}

// Returns the transform of the collider that was hit, which can be a child of the body's object.
// Null when the hit holds no collider.
Transform* RaycastHit::GetTransform() const {
    Collider* c = collider.Get();
    return c ? &c->GetTransform() : nullptr;
}

Collider::~Collider() = default;

void Collider::Awake() {
    if (auto* pw = PhysicsWorld::Current()) pw->Register(*this);
    else Log::Error(Format("Collider on '{0}': the world has no PhysicsWorld; it will not collide", Name()));
}

void Collider::OnDestroy() {
    if (world_) world_->Unregister(*this);
    // With the pointer cleared, later setter or enable calls skip the world.
    world_ = nullptr;
}

void Collider::OnEnable() {
    // Enabling changes which colliders take part, so the world is told that its structure is out
    // of date; the shape itself is left alone.
    if (world_) world_->StructureChanged();
}

void Collider::OnDisable() {
    if (world_) world_->StructureChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (world_ && registered_) {
        // Moves between a compound and a standalone volume.
        auto& w = world_->Internal().sim->world;
        if (inWorld_ && object_) w.removeCollisionObject(object_.get());
        inWorld_ = false;
        if (Rigidbody* o = owner_.Get()) PhysicsAccess::RebuildCompound(*world_, *o);
        world_->StructureChanged();
    }
}

void Collider::ShapeChanged() {
    // Before registration there is nothing to rebuild; the new settings stay in the fields that
    // BuildShape reads.
    if (world_ && registered_) world_->ColliderShapeChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (world_) {
        // Pending structure: answer as the next sync will rather than syncing in a getter.
        if (world_->structureDirty_ || world_->Internal().hierarchyVersion != Transform::HierarchyVersion())
            return PhysicsAccess::FindOwner(*this);
        return owner_.Get();
    }
    // Without a world there is no recorded owner, so the hierarchy is searched directly.
    return GetComponentInParent<Rigidbody>();
}

static btTransform WorldTransformOf(const Collider& c) {
    // The centre is in unscaled local units, so TransformPoint applies the scale to it: centre (0,
    // 1, 0) at scale 2 lies 2 units up the object's Y axis. The returned transform carries no
    // scale, as the shape already contains it.
    Vector3 p = c.GetTransform().TransformPoint(PhysicsAccess::ShapeCenter(c));
    return ToBt(p, c.GetTransform().Rotation());
}

Bounds Collider::GetBounds() const {
    btCollisionShape* s = PhysicsAccess::Shape(*this);
    // Without a shape the result is an empty box at the object's position, not at the world
    // origin.
    if (!s) return Bounds(GetTransform().Position(), Vector3::zero);
    btVector3 mn, mx;
    s->getAabb(WorldTransformOf(*this), mn, mx);
    Bounds b;
    b.SetMinMax(FromBt(mn), FromBt(mx));
    return b;
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    btCollisionShape* s = PhysicsAccess::Shape(*this);
    // A collider without a shape gives the query point back, the same answer as for a point
    // inside.
    if (!s) return point;
    if (!s->isConvex()) return GetBounds().ClosestPoint(point);
    // GJK measures the distance between two convex shapes, so the point is represented by a sphere
    // of radius 0. The isConvex test above is what makes the cast to btConvexShape valid.
    btSphereShape dot(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(static_cast<btConvexShape*>(s), &dot, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = WorldTransformOf(*this);
    in.m_transformB = btTransform(btQuaternion::getIdentity(), ToBt(point));
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // A distance of zero or less means the point touches the shape or is inside it.
    if (!out.m_hasResult || out.m_distance <= 0) return point;
    // The collector reports the point on B (the probe) and the normal from A to B.
    return FromBt(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!world_ || !inWorld_) return false;
    // An infinite length times a zero direction component would give NaN in the end point, so a
    // long finite ray is used instead.
    if (!std::isfinite(maxDistance)) maxDistance = 1e6f;
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * maxDistance);
    const Collider* self = this;
    // The filter accepts this collider alone, so others in front of it do not block the ray.
    return world_->Internal().RayClosest(from, to, [self](const Collider& c) { return &c == self; }, hit);
}

// ------------------------------------------------------------ shapes

static Vector3 AbsV(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

BtPtr<btCollisionShape> BoxCollider::BuildShape(Vector3 scale) const {
    // Absolute values let mirrored objects (negative scale) and negative sizes work, and the lower
    // limit keeps a flat box from having zero thickness.
    Vector3 half = Vector3::Scale(AbsV(size_), AbsV(scale)) * 0.5f;
    half = Vector3::Max(half, Vector3{1e-4f, 1e-4f, 1e-4f});
    auto s = MakeBt<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside the box; keep it small for thin boxes.
    float m = std::min({0.04f, half.x * 0.2f, half.y * 0.2f, half.z * 0.2f});
    s->setMargin(m);
    // The inner box plus the margin must add up to the half extents. For size (1, 0.1, 1) the
    // margin is 0.05 * 0.2 = 0.01 and the inner box is (0.49, 0.04, 0.49). This comes after
    // setMargin, which adjusts the inner dimensions itself.
    s->setImplicitShapeDimensions(ToBt(half) - btVector3(m, m, m));
    return s;
}

BtPtr<btCollisionShape> SphereCollider::BuildShape(Vector3 scale) const {
    Vector3 a = AbsV(scale);
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
    // gives 1.5.
    float r = std::fabs(radius_) * std::max({a.x, a.y, a.z});
    return MakeBt<btSphereShape>(std::max(r, 1e-4f));
}

BtPtr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 scale) const {
    Vector3 a = AbsV(scale);
    float axisScale = a[direction_];
    // The modulo picks the two axes across the capsule; for Y (1) they are Z (2) and X (0).
    // SetDirection keeps the index within 0 to 2.
    float radialScale = std::max(a[(direction_ + 1) % 3], a[(direction_ + 2) % 3]);
    float r = std::max(1e-4f, std::fabs(radius_) * radialScale);
    // Bullet wants the length between the cap centres, not the full height. Height 2 and radius
    // 0.5 at scale (1, 2, 1) give 4 - 1 = 3. A height below the diameter is clamped to 0, which
    // leaves a sphere.
    float cyl = std::max(0.0f, std::fabs(height_) * axisScale - 2.0f * r);
    switch (direction_) {
        case 0: return MakeBt<btCapsuleShapeX>(r, cyl);
        case 2: return MakeBt<btCapsuleShapeZ>(r, cyl);
        default: return MakeBt<btCapsuleShape>(r, cyl);
    }
}

namespace {

// A triangle mesh shape that owns its mesh.
struct OwnedTriangleMesh final : btBvhTriangleMeshShape {
    std::unique_ptr<btTriangleMesh> mesh;
    // The base class keeps only a raw pointer to the mesh. Bases are initialised before members,
    // so m.get() is read before the move empties it.
    OwnedTriangleMesh(std::unique_ptr<btTriangleMesh> m)
        : btBvhTriangleMeshShape(m.get(), true, true), mesh(std::move(m)) {}
};

// A height field shape with its own copy of the samples, since Bullet only points at them. The
// collider can replace its field without disturbing a shape still in use.
struct OwnedHeightfield final : btHeightfieldTerrainShape {
    std::vector<float> data;
    OwnedHeightfield(int w, int l, std::vector<float> d, float minH, float maxH)
        : btHeightfieldTerrainShape(w, l, nullptr, 1.0f, minH, maxH, 1, PHY_FLOAT, false), data(std::move(d)) {
        // The base is constructed before `data` exists, so it gets a null pointer and is given the
        // real one here. The vector must not be resized afterwards.
        m_heightfieldDataUnknown = data.data();
        m_heightfieldDataFloat = data.data();
    }
};

}  // namespace

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    ShapeChanged();
}

BtPtr<btCollisionShape> MeshCollider::BuildShape(Vector3 scale) const {
    if (!mesh_ || mesh_->vertices.empty()) return nullptr;
    const auto& v = mesh_->vertices;
    // Looks at the hierarchy as well as the recorded owner, so a body above this collider counts
    // even when no owner has been recorded.
    bool onBody = owner_.Get() != nullptr || GetComponentInParent<Rigidbody>() != nullptr;
    if (convex_ || onBody) {
        auto hull = MakeBt<btConvexHullShape>();
        // Passing false postpones the bounding box, which is computed once after the loop instead
        // of for every point.
        for (const Vector3& p : v) hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        // Runs after optimizeConvexHull so that the faces are derived from the final set of
        // points.
        hull->initializePolyhedralFeatures();
        return hull;
    }
    const auto& t = mesh_->triangles;
    auto tm = std::make_unique<btTriangleMesh>(true, false);
    int tris = 0;
    // Incomplete trailing indices are ignored: 7 indices give 2 triangles. Adding 2 to i avoids
    // the unsigned underflow that size() - 2 would cause on a short list.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        int a = t[i], b = t[i + 1], c = t[i + 2];
        int n = static_cast<int>(v.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            Log::Error(Format("MeshCollider on '{0}': triangle {1} has an index out of range; skipped", Name(), i / 3));
            continue;
        }
        tm->addTriangle(ToBt(Vector3::Scale(v[a], scale)), ToBt(Vector3::Scale(v[b], scale)),
                        ToBt(Vector3::Scale(v[c], scale)), false);
        ++tris;
    }
    // When no valid triangle remains, the collider has no shape rather than an empty mesh.
    if (tris == 0) return nullptr;
    return MakeBt<OwnedTriangleMesh>(std::move(tm));
}

// ------------------------------------------------------------ terrain

bool TerrainCollider::SetHeightField(HeightField field) {
    if (field.resolutionX < 2 || field.resolutionZ < 2 ||
        field.heights.size() != static_cast<std::size_t>(field.resolutionX) * field.resolutionZ) {
        Log::Error(Format("TerrainCollider on '{0}': {1} heights do not fill a {2} x {3} grid (at least 2 x 2)",
                          Name(), field.heights.size(), field.resolutionX, field.resolutionZ));
        return false;
    }
    for (const auto& w : field.weights)
        if (w.size() != static_cast<std::size_t>(field.weightResolutionX) * field.weightResolutionZ) {
            Log::Error(Format("TerrainCollider on '{0}': a weight map does not fill its {1} x {2} grid", Name(),
                              field.weightResolutionX, field.weightResolutionZ));
            return false;
        }
    // Assigned only after all checks have passed, so a rejected field leaves the previous one and
    // its shape in place.
    field_ = std::move(field);
    minHeight_ = *std::min_element(field_.heights.begin(), field_.heights.end());
    maxHeight_ = *std::max_element(field_.heights.begin(), field_.heights.end());
    // Gives a perfectly flat field a little thickness, so its height range is not zero.
    if (maxHeight_ - minHeight_ < 1e-3f) maxHeight_ = minHeight_ + 1e-3f;
    ShapeChanged();
    return true;
}

// For size (100, 50) and heights from 0 to 20 the centre is (50, 10, 25). The Y component of
// `size` is the extent along Z.
Vector3 TerrainCollider::ShapeCenter() const {
    // Bullet centres the field on its bounding box.
    return {field_.size.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f, field_.size.y * 0.5f};
}

BtPtr<btCollisionShape> TerrainCollider::BuildShape(Vector3 scale) const {
    if (field_.heights.empty()) return nullptr;
    auto s = MakeBt<OwnedHeightfield>(field_.resolutionX, field_.resolutionZ, field_.heights, minHeight_,
                                                maxHeight_);
    // Bullet's grid has a spacing of 1, so the scaling carries the real distance between samples.
    // There is one interval fewer than samples: 5 samples over 100 units are 25 apart. The minimum
    // resolution of 2 keeps the divisor above zero.
    float sx = field_.size.x / static_cast<float>(field_.resolutionX - 1);
    float sz = field_.size.y / static_cast<float>(field_.resolutionZ - 1);
    s->setLocalScaling(btVector3(sx * scale.x, scale.y, sz * scale.z));
    return s;
}

// Positions outside the field are clamped to its edge. The object's scale is not applied. Bullet
// splits each cell into triangles, so inside an uneven cell the simulated surface can differ
// slightly from this value.
float TerrainCollider::SampleHeight(float x, float z) const {
    if (field_.heights.empty()) return 0;
    float fx = Mathf::Clamp01(x / field_.size.x) * static_cast<float>(field_.resolutionX - 1);
    float fz = Mathf::Clamp01(z / field_.size.y) * static_cast<float>(field_.resolutionZ - 1);
    // Capped at the last cell so that ix + 1 stays in the grid. At the far edge of 5 samples fx is
    // 4, ix becomes 3 and tx is 1, which yields exactly the last sample.
    int ix = std::min(static_cast<int>(fx), field_.resolutionX - 2);
    int iz = std::min(static_cast<int>(fz), field_.resolutionZ - 2);
    float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    auto h = [&](int i, int k) { return field_.heights[static_cast<std::size_t>(k * field_.resolutionX + i)]; };
    float a = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx;
    float b = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx;
    return a + (b - a) * tz;
}

std::vector<float> TerrainCollider::GetWeightsAt(Vector3 worldPoint) const {
    std::vector<float> out;
    if (field_.weights.empty() || field_.weightResolutionX < 1 || field_.weightResolutionZ < 1) return out;
    Vector3 l = GetTransform().InverseTransformPoint(worldPoint);
    // Picks the map cell containing the point, without blending. With 4 cells over 100 units, x =
    // 60 gives 2.4 and so cell 2; x = 100 gives 4, which the outer clamp brings back to 3.
    int ix = Mathf::Clamp(static_cast<int>(Mathf::Clamp01(l.x / field_.size.x) * field_.weightResolutionX), 0,
                          field_.weightResolutionX - 1);
    int iz = Mathf::Clamp(static_cast<int>(Mathf::Clamp01(l.z / field_.size.y) * field_.weightResolutionZ), 0,
                          field_.weightResolutionZ - 1);
    for (const auto& w : field_.weights) out.push_back(w[static_cast<std::size_t>(iz * field_.weightResolutionX + ix)]);
    return out;
}

int TerrainCollider::GetDominantLayerAt(Vector3 worldPoint) const {
    auto w = GetWeightsAt(worldPoint);
    if (w.empty()) return -1;
    // On a tie the lowest index wins, because max_element returns the first maximum: weights 0.5
    // and 0.5 give layer 0.
    return static_cast<int>(std::max_element(w.begin(), w.end()) - w.begin());
}

}  // namespace platform
