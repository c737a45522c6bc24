#pragma once
#include "platform/physics/BulletPtr.h"
// Library-private: Bullet types and the world's bookkeeping. Not for game code.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"

namespace platform {

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3{v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// btCollisionObject user index: what the user pointer is.
enum ObjectKind : int { kKindBody = 1, kKindCollider = 2 };

// Contact closer than this counts as touching (metres).
constexpr float kContactOffset = 0.01f;

// Per-collider filter of a query; return false to skip.
using ColliderFilter = std::function<bool(const Collider&)>;

// Lookup key of a collider pair (lower Sequence() first). Addresses only hash;
// nothing is ever ordered by them.
struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
        return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
    }
};

struct PairPoint {
    Vector3 point;
    Vector3 normalIntoA;
    float separation;
};

// Up to 4 points per manifold; a compound pair keeps the first four manifolds' worth.
constexpr int kMaxPairPoints = 16;

struct PairState {
    PairKey key{};
    Ref<Collider> a, b;
    bool trigger = false;
    bool touching = false;  // at the end of the previous step
    bool seen = false;      // in this step
    bool awake = false;     // a side's Bullet object was awake in this step
    int pointCount = 0;
    std::array<PairPoint, kMaxPairPoints> points;
    Vector3 impulseIntoA;
};

// What OnAfterSimulate delivers; kept between steps so the records and their
// contact lists are reused instead of allocated per event.
struct PendingContactEvent {
    enum Kind { Enter, Stay, Exit, TEnter, TStay, TExit } kind = Enter;
    Ref<Collider> self, other;
    Collision collision;
};

// Bullet's own world. Its broadphase, pair cache and manifold pool keep a history
// (proxy ids, tree shape, pair order) that steers the solver's order, so a level
// loaded after another gets a new one: a run then replays as it does in a fresh process.
struct PhysicsSim {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

struct PhysicsWorld::Impl {
    std::unique_ptr<PhysicsSim> sim;
    bool simUsed = false;  // something has been in `sim` since it was made
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;   // parents before children after a regather
    std::vector<Joint*> joints;
    std::uint64_t hierarchyVersion = ~0ull;
    std::uint64_t matrixVersion = 0;

    // Pairs touching (or triggers overlapping) where someone may want to hear of it:
    // triggers always, collisions when a side listens. `pairs` finds them; `pairOrder`
    // is the order they are reported in, first touch first, so a run replays exactly.
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
    std::vector<PairState*> pairOrder;
    std::vector<PendingContactEvent> events;  // reused; eventCount of them are live
    std::size_t eventCount = 0;
    std::vector<Ref<Behaviour>> receivers;    // scratch of a delivery
    template <typename Pred>
    void ErasePairsIf(Pred&& pred) {
        std::erase_if(pairOrder, [&](PairState* p) { return pred(p->key); });
        std::erase_if(pairs, [&](const auto& kv) { return pred(kv.first); });
    }

    struct BreakEvent {
        Ref<Joint> joint;
        float force;
    };
    std::vector<BreakEvent> breaks;
    std::vector<char> childSync;  // scratch for interpolated display writes
    // Shapes and compounds replaced since the last step. A rebuild can run inside a
    // contact callback or a query filter while Bullet or a query loop still walks the
    // old ones, so they are freed only after the next step.
    std::vector<BtPtr<btCollisionShape>> retiredShapes;
    std::vector<BtPtr<btCompoundShape>> retiredCompounds;

    // Closest hit along from→to over the filtered colliders; false without one.
    bool RayClosest(const btVector3& from, const btVector3& to, const ColliderFilter& filter, RaycastHit& hit);
    void RayAll(const btVector3& from, const btVector3& to, const ColliderFilter& filter,
                std::vector<RaycastHit>& hits);
    // Calls onHit(RaycastHit&&) for each filtered collider the segment hits, unsorted.
    template <typename OnHit>
    void RayVisit(const btVector3& from, const btVector3& to, const ColliderFilter& filter, OnHit&& onHit);
    std::vector<btCollisionObject*> rayCandidates;  // scratch of the outermost cast
    int rayDepth = 0;
    // Calls fn(collider, shape, worldTransform) for each simulated collider of obj.
    template <typename Fn>
    void ForEachColliderOf(const btCollisionObject* obj, Fn&& fn);
};

// Library functions that reach the components' simulation state.
struct PhysicsAccess {
    static Collider* ColliderOf(const btCollisionObject* obj, int childIndex);
    static void RebuildCompound(PhysicsWorld& pw, Rigidbody& b);
    static void ApplyMass(Rigidbody& b);
    static void EnsureBody(Rigidbody& b);
    static void ApplyBodyFlags(PhysicsWorld& pw, Rigidbody& b);
    static void EnsureColliderObject(Collider& c);
    static void PlaceColliderObject(Collider& c);
    static bool ScaleChanged(const Collider& c);
    static void BuildColliderShape(Collider& c);
    static void SyncJoint(PhysicsWorld& pw, Joint& j, float h);
    static Vector3 ShapeCenter(const Collider& c) { return c.ShapeCenter(); }
    static btCollisionShape* Shape(const Collider& c) { return c.shape_.get(); }
    static btRigidBody* Body(const Rigidbody& b) { return b.body_.get(); }
    // The body a collider moves with as of the last sync; never syncs (safe inside Bullet's callbacks).
    static Rigidbody* Owner(const Collider& c) { return c.owner_.Get(); }
    // The body the next sync will attach a collider to, from the hierarchy.
    static Rigidbody* FindOwner(const Collider& c);
    static bool Concave(const Collider& c) { return c.Concave(); }
    template <typename T>
    static void AddTo(std::vector<T*>& list, T& item) {
        item.registryIndex_ = static_cast<int>(list.size());
        list.push_back(&item);
    }
    template <typename T>
    static void RemoveFrom(std::vector<T*>& list, T& item) {
        int i = item.registryIndex_;
        if (i < 0 || i >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(i)] != &item) return;
        list[static_cast<std::size_t>(i)] = list.back();
        list[static_cast<std::size_t>(i)]->registryIndex_ = i;
        list.pop_back();
        item.registryIndex_ = -1;
    }
};

// Collider lookup from a Bullet object and a compound child index.
inline Collider* ColliderOf(const btCollisionObject* obj, int childIndex) {
    return PhysicsAccess::ColliderOf(obj, childIndex);
}
// A child's full world transform.
btTransform ChildWorldTransform(const btCollisionObject* obj, int childIndex);

}  // namespace platform
