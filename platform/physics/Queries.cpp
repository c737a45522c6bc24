#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform {

namespace {

// Broadphase candidates along a ray.
struct RayCandidates final : btBroadphaseRayCallback {
    // Refers to the caller's vector, which must outlive the callback object.
    std::vector<btCollisionObject*>& out;
    RayCandidates(const btVector3& from, const btVector3& to, std::vector<btCollisionObject*>& o) : out(o) {
        btVector3 dir = (to - from).normalized();
        // The box test multiplies by the inverse direction, so a zero component becomes a huge
        // number instead of a division by zero. The signs then select the near and far box planes
        // per axis. A ray from (0,0,0) to (0,0,10) gives direction (0,0,1), inverses
        // (BT_LARGE_FLOAT, BT_LARGE_FLOAT, 1), signs 0 and m_lambda_max 10.
        m_rayDirectionInverse[0] = dir[0] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[0];
        m_rayDirectionInverse[1] = dir[1] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[1];
        m_rayDirectionInverse[2] = dir[2] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[2];
        m_signs[0] = m_rayDirectionInverse[0] < 0.0;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0;
        // The direction has unit length, so this is the ray length in world units; boxes farther
        // away are rejected.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Only bounding boxes have been compared at this point, so an object collected here may
        // still be missed by the exact test.
        out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Collects the objects whose bounding box overlaps a query box; sphere sweeps and overlap tests
// both start from it.
struct AabbCandidates final : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>& out;
    explicit AabbCandidates(std::vector<btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Used by RayAll to drop shapes that already contain the ray's start. The point is moved into the
// shape's local space first, so the tests below ignore the shape's position and rotation. Shape
// types without a case report false and go on to the normal ray test.
bool InsideConvex(const btCollisionShape* s, const btTransform& t, const btVector3& worldPoint) {
    btVector3 p = t.invXform(worldPoint);
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            auto* b = static_cast<const btBoxShape*>(s);
            btVector3 h = b->getHalfExtentsWithMargin();
            // Strict comparison: a point exactly on a face is not inside, so a ray starting on the
            // surface is still tested.
            return std::fabs(p.x()) < h.x() && std::fabs(p.y()) < h.y() && std::fabs(p.z()) < h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(s)->getRadius();
            return p.length2() < r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            int up = c->getUpAxis();
            float hh = c->getHalfHeight(), r = c->getRadius();
            btVector3 q = p;
            q[up] = std::clamp<float>(p[up], -hh, hh);
            return (p - q).length2() < r * r;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            auto* h = static_cast<const btConvexHullShape*>(s);
            const btConvexPolyhedron* poly = h->getConvexPolyhedron();
            // Face planes exist only if the hull's polyhedral data was built; without them the
            // hull counts as not containing the point.
            if (!poly) return false;
            for (int i = 0; i < poly->m_faces.size(); ++i) {
                const auto& f = poly->m_faces[i];
                btVector3 n(f.m_plane[0], f.m_plane[1], f.m_plane[2]);
                // Face normals point outwards, so a positive value puts the point in front of this
                // face and therefore outside the whole hull. A point behind or on every plane is
                // inside.
                if (n.dot(p) + f.m_plane[3] > 0) return false;
            }
            return true;
        }
        default: return false;
    }
}

// An explicit Collide or Ignore wins; any other value falls back to the world-wide setting.
bool WantsTriggers(QueryTriggerInteraction q, const PhysicsWorld& pw) {
    if (q == QueryTriggerInteraction::Collide) return true;
    if (q == QueryTriggerInteraction::Ignore) return false;
    return pw.QueriesHitTriggers();
}

// Both arguments are captured by value, so the returned filter stays valid after this call.
ColliderFilter MaskFilter(int mask, bool triggers) {
    return [mask, triggers](const Collider& c) {
        if (!triggers && c.IsTrigger()) return false;
        // Bit n of the mask selects layer n: mask 4 (binary 100) accepts layer 2 and rejects
        // layers 0 and 1. The unsigned cast makes the shift fill with zeros even for a negative
        // mask such as -1, which has all 32 bits set.
        return ((static_cast<std::uint32_t>(mask) >> c.GetGameObject().Layer()) & 1u) != 0;
    };
}

PhysicsWorld* Pw() {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw) {
        // The flag is static, so the error is logged once per process rather than once per call or
        // per world.
        static bool warned = false;
        if (!warned) Log::Error("Physics: the current world has no PhysicsWorld; queries find nothing");
        warned = true;
    }
    return pw;
}

// Shared input check for rays and sweeps. It may change maxDistance, so callers must compute the
// end point after calling it.
bool Usable(Vector3 origin, Vector3 dir, float& maxDistance) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // Requires a length above about 1e-6, because the direction is normalized later. The negated
    // comparison also rejects NaN, which compares false with everything.
    if (!(dir.SqrMagnitude() > 1e-12f) || !std::isfinite(dir.SqrMagnitude())) return false;
    if (std::isnan(maxDistance) || maxDistance < 0) return false;
    // An infinite range becomes 100000 units, since an infinite end point would turn the ray
    // arithmetic into infinities and NaN.
    if (!std::isfinite(maxDistance)) maxDistance = 1e5f;
    return true;
}

}  // namespace

template <typename Fn>
void PhysicsWorld::Impl::ForEachColliderOf(const btCollisionObject* obj, Fn&& fn) {
    if (obj->getUserIndex() == kKindCollider) {
        auto* c = static_cast<Collider*>(obj->getUserPointer());
        if (c->InSimulation()) fn(*c, obj->getCollisionShape(), obj->getWorldTransform());
    } else if (obj->getUserIndex() == kKindBody) {
        if (!obj->getCollisionShape()->isCompound()) {
            // A single collider is the body's shape itself.
            if (Collider* c = ColliderOf(obj, 0)) fn(*c, obj->getCollisionShape(), obj->getWorldTransform());
            return;
        }
        auto* cs = static_cast<const btCompoundShape*>(obj->getCollisionShape());
        for (int i = 0; i < cs->getNumChildShapes(); ++i) {
            Collider* c = ColliderOf(obj, i);
            if (c) fn(*c, cs->getChildShape(i), obj->getWorldTransform() * cs->getChildTransform(i));
        }
    }
}

template <typename OnHit>
void PhysicsWorld::Impl::RayVisit(const btVector3& from, const btVector3& to, const ColliderFilter& filter,
                                  OnHit&& onHit) {
    // Candidates go to a list kept between casts (a wheel casts every step); a cast
    // from inside a filter gets a list of its own.
    std::vector<btCollisionObject*> own;
    std::vector<btCollisionObject*>& cands = rayDepth == 0 ? rayCandidates : own;
    ++rayDepth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{rayDepth};
    cands.clear();
    RayCandidates rc(from, to, cands);
    sim->broadphase.rayTest(from, to, rc);
    const float length = (to - from).length();
    for (std::size_t k = 0; k < cands.size(); ++k) {
        btCollisionObject* obj = cands[k];
        ForEachColliderOf(obj, [&](Collider& c, const btCollisionShape* shape, const btTransform& t) {
            if (!c.IsActiveAndEnabled() || !filter(c)) return;
            if (shape->isConvex() && InsideConvex(shape, t, from)) return;
            struct Local final : btCollisionWorld::ClosestRayResultCallback {
                using ClosestRayResultCallback::ClosestRayResultCallback;
                int triangle = -1;
                btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
                    if (r.m_localShapeInfo) triangle = r.m_localShapeInfo->m_triangleIndex;
                    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
                }
            } local(from, to);
            local.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) local.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), obj, shape, t, local);
            if (!local.hasHit()) return;
            RaycastHit h;
            h.distance = local.m_closestHitFraction * length;
            h.point = FromBt(from + (to - from) * local.m_closestHitFraction);
            btVector3 nrm = local.m_hitNormalWorld;
            if (nrm.length2() > 0) nrm.normalize();
            if (nrm.dot(to - from) > 0 && !shape->isConvex()) nrm = -nrm;
            h.normal = FromBt(nrm);
            h.collider = &c;
            h.isTrigger = c.IsTrigger();
            h.triangleIndex = c.InSimulation() && !shape->isConvex() ? local.triangle : -1;
            onHit(std::move(h));
        });
    }
}

void PhysicsWorld::Impl::RayAll(const btVector3& from, const btVector3& to, const ColliderFilter& filter,
                                std::vector<RaycastHit>& hits) {
    RayVisit(from, to, filter, [&](RaycastHit&& h) { hits.push_back(std::move(h)); });
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

bool PhysicsWorld::Impl::RayClosest(const btVector3& from, const btVector3& to, const ColliderFilter& filter,
                                    RaycastHit& hit) {
    // The first of the nearest, as RayAll's sort would put it.
    bool found = false;
    RayVisit(from, to, filter, [&](RaycastHit&& h) {
        if (found && !(h.distance < hit.distance)) return;
        hit = std::move(h);
        found = true;
    });
    return found;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
    if (!Usable(origin, direction, maxDistance)) return false;
    SyncForQuery();
    Vector3 d = direction.Normalized();
    return impl_->RayClosest(ToBt(origin), ToBt(origin + d * maxDistance), MaskFilter(layerMask, WantsTriggers(q, *this)),
                             hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    if (!Usable(origin, direction, maxDistance)) return hits;
    SyncForQuery();
    Vector3 d = direction.Normalized();
    impl_->RayAll(ToBt(origin), ToBt(origin + d * maxDistance), MaskFilter(layerMask, WantsTriggers(q, *this)), hits);
    return hits;
}

int PhysicsWorld::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                                  int layerMask, QueryTriggerInteraction q) {
    auto hits = RaycastAll(origin, direction, maxDistance, layerMask, q);
    // The hits are already sorted, so cutting the list keeps the nearest ones. Five hits and a
    // span of three write three and return 3; an empty span returns 0. Entries past the returned
    // count are not changed.
    std::size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                              int layerMask, QueryTriggerInteraction q) {
    if (!Usable(origin, direction, maxDistance) || !(radius > 0)) return false;
    SyncForQuery();
    Vector3 d = direction.Normalized();
    btVector3 from = ToBt(origin), to = ToBt(origin + d * maxDistance);
    btSphereShape sphere(radius);
    btTransform tf(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
    btVector3 mn, mx;
    sphere.getAabb(tf, mn, mx);
    btVector3 mn2, mx2;
    sphere.getAabb(tt, mn2, mx2);
    mn.setMin(mn2);
    mx.setMax(mx2);
    std::vector<btCollisionObject*> cands;
    AabbCandidates ac(cands);
    impl_->sim->broadphase.aabbTest(mn, mx, ac);
    auto filter = MaskFilter(layerMask, WantsTriggers(q, *this));
    bool found = false;
    for (btCollisionObject* obj : cands) {
        impl_->ForEachColliderOf(obj, [&](Collider& c, const btCollisionShape* shape, const btTransform& t) {
            if (!c.IsActiveAndEnabled() || !filter(c)) return;
            btCollisionWorld::ClosestConvexResultCallback cb(from, to);
            btCollisionWorld::objectQuerySingle(&sphere, tf, tt, obj, shape, t, cb, 0.0f);
            if (!cb.hasHit() || cb.m_closestHitFraction <= 0.0f) return;  // overlapping at the start
            float dist = cb.m_closestHitFraction * maxDistance;
            if (found && dist >= hit.distance) return;
            found = true;
            hit.distance = dist;
            hit.point = FromBt(cb.m_hitPointWorld);
            hit.normal = FromBt(cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : cb.m_hitNormalWorld);
            hit.collider = &c;
            hit.isTrigger = c.IsTrigger();
            hit.triangleIndex = -1;
        });
    }
    return found;
}

namespace {

// Contact points can also describe shapes that are separated by a small gap, with a positive
// distance. Only touching or penetrating points count as an overlap.
struct OverlapProbe final : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) hit = true;
        return 0;
    }
};

}  // namespace

static std::vector<Collider*> Overlap(PhysicsWorld& pw, PhysicsWorld::Impl& impl, btConvexShape& shape,
                                      const btTransform& tr, int mask, bool triggers, bool firstOnly,
                                      const PhysicsWorld::ColliderFilter* keep = nullptr) {
    std::vector<Collider*> out;
    btVector3 mn, mx;
    shape.getAabb(tr, mn, mx);
    std::vector<btCollisionObject*> cands;
    AabbCandidates ac(cands);
    impl.sim->broadphase.aabbTest(mn, mx, ac);
    auto filter = MaskFilter(mask, triggers);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(tr);
    for (btCollisionObject* obj : cands) {
        if (firstOnly && !out.empty()) break;
        impl.ForEachColliderOf(obj, [&](Collider& c, const btCollisionShape* s, const btTransform& t) {
            if (!c.IsActiveAndEnabled() || !filter(c)) return;
            if (std::find(out.begin(), out.end(), &c) != out.end()) return;
            // Before the exact test, which is the costly part.
            if (keep && *keep && !(*keep)(c)) return;
            btCollisionObject other;
            other.setCollisionShape(const_cast<btCollisionShape*>(s));
            other.setWorldTransform(t);
            OverlapProbe cb;
            impl.sim->world.contactPairTest(&probe, &other, cb);
            if (cb.hit) out.push_back(&c);
        });
    }
    (void)pw;
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    if (!(radius > 0) || !std::isfinite(radius)) return {};
    SyncForQuery();
    btSphereShape s(radius);
    return Overlap(*this, *impl_, s, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask,
                   WantsTriggers(q, *this), false);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                int layerMask, QueryTriggerInteraction q) {
    return OverlapBoxWhere(center, halfExtents, orientation, layerMask, q, {});
}

std::vector<Collider*> PhysicsWorld::OverlapBoxWhere(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                     int layerMask, QueryTriggerInteraction q,
                                                     const ColliderFilter& keep) {
    Vector3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    if (!(h.x > 0 && h.y > 0 && h.z > 0)) return {};
    SyncForQuery();
    btBoxShape s(ToBt(h));
    return Overlap(*this, *impl_, s, ToBt(center, orientation.Normalized()), layerMask, WantsTriggers(q, *this), false,
                   &keep);
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
    if (!(radius > 0) || !std::isfinite(radius)) return false;
    SyncForQuery();
    btSphereShape s(radius);
    return !Overlap(*this, *impl_, s, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask,
                    WantsTriggers(q, *this), true)
                .empty();
}

void PhysicsWorld::SyncForQuery() {
    if (batchDepth_ > 0 && batchSynced_) return;
    SyncNow();
    batchSynced_ = batchDepth_ > 0;
}

// ------------------------------------------------------------ facade

Vector3 Physics::Gravity() {
    auto* pw = PhysicsWorld::Current();
    return pw ? pw->Gravity() : Vector3{0, -9.81f, 0};
}
void Physics::SetGravity(Vector3 g) {
    if (auto* pw = Pw()) pw->SetGravity(g);
}
bool Physics::QueriesHitTriggers() {
    auto* pw = PhysicsWorld::Current();
    return pw ? pw->QueriesHitTriggers() : true;
}
void Physics::SetQueriesHitTriggers(bool v) {
    if (auto* pw = Pw()) pw->SetQueriesHitTriggers(v);
}
bool Physics::Raycast(Vector3 o, Vector3 d, float maxDistance, int mask, QueryTriggerInteraction q) {
    RaycastHit h;
    return Raycast(o, d, h, maxDistance, mask, q);
}
bool Physics::Raycast(Vector3 o, Vector3 d, RaycastHit& hit, float maxDistance, int mask, QueryTriggerInteraction q) {
    auto* pw = Pw();
    return pw && pw->Raycast(o, d, hit, maxDistance, mask, q);
}
std::vector<RaycastHit> Physics::RaycastAll(Vector3 o, Vector3 d, float maxDistance, int mask,
                                            QueryTriggerInteraction q) {
    auto* pw = Pw();
    return pw ? pw->RaycastAll(o, d, maxDistance, mask, q) : std::vector<RaycastHit>{};
}
int Physics::RaycastNonAlloc(Vector3 o, Vector3 d, std::span<RaycastHit> results, float maxDistance, int mask,
                             QueryTriggerInteraction q) {
    auto* pw = Pw();
    return pw ? pw->RaycastNonAlloc(o, d, results, maxDistance, mask, q) : 0;
}
bool Physics::SphereCast(Vector3 o, float radius, Vector3 d, RaycastHit& hit, float maxDistance, int mask,
                         QueryTriggerInteraction q) {
    auto* pw = Pw();
    return pw && pw->SphereCast(o, radius, d, hit, maxDistance, mask, q);
}
std::vector<Collider*> Physics::OverlapSphere(Vector3 c, float r, int mask, QueryTriggerInteraction q) {
    auto* pw = Pw();
    return pw ? pw->OverlapSphere(c, r, mask, q) : std::vector<Collider*>{};
}
std::vector<Collider*> Physics::OverlapBox(Vector3 c, Vector3 h, Quaternion o, int mask, QueryTriggerInteraction q) {
    auto* pw = Pw();
    return pw ? pw->OverlapBox(c, h, o, mask, q) : std::vector<Collider*>{};
}
std::vector<Collider*> Physics::OverlapBoxWhere(Vector3 c, Vector3 h, const std::function<bool(const Collider&)>& keep,
                                                Quaternion o, int mask, QueryTriggerInteraction q) {
    auto* pw = Pw();
    return pw ? pw->OverlapBoxWhere(c, h, o, mask, q, keep) : std::vector<Collider*>{};
}
Physics::QueryBatch::QueryBatch() : world_(PhysicsWorld::Current()) {
    if (world_) world_->BeginQueryBatch();
}
Physics::QueryBatch::~QueryBatch() {
    // The world is gone with its scene when a query's caller destroyed it; nothing to end.
    if (world_ && world_ == PhysicsWorld::Current()) world_->EndQueryBatch();
}
bool Physics::CheckSphere(Vector3 c, float r, int mask, QueryTriggerInteraction q) {
    auto* pw = Pw();
    return pw && pw->CheckSphere(c, r, mask, q);
}

}  // namespace platform
