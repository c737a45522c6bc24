#pragma once
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/scene/EngineSystem.h"

namespace platform {

class Collider;
class Rigidbody;
class Joint;
class WheelCollider;

// The physics system of a World: add it once, before creating bodies:
//   world.AddSystem(std::make_unique<PhysicsWorld>());
// Each physics step (OnSimulate): structure and pose sync, wheels, one Bullet step,
// transform write-back, joint-break checks. OnAfterSimulate delivers collision,
// trigger and joint-break callbacks. Game code reaches it through `Physics`.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current world's physics system, or null.
    static PhysicsWorld* Current();

    void OnFrameBegin() override;  // interpolated bodies back to their step poses
    void OnSimulate(float dt) override;
    void OnAfterSimulate() override;
    void OnBeforeUpdate() override;  // interpolated bodies shown between steps

    Vector3 Gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }

    // Queries; the mask is over the hit collider's object layer. Rays that start
    // inside a collider do not report it.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q);
    // All hits, nearest first.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction q);
    // The nearest hits into the caller's buffer; returns how many were written.
    int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                        int layerMask, QueryTriggerInteraction q);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    int layerMask, QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q);
    std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                      QueryTriggerInteraction q);
    // OverlapBox over only the colliders `keep` accepts, in the same order; `keep` runs
    // before the exact test, so a narrow filter makes a wide box cheap.
    using ColliderFilter = std::function<bool(const Collider&)>;
    std::vector<Collider*> OverlapBoxWhere(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction q, const ColliderFilter& keep);
    bool CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q);

    // Brings bodies, colliders and joints up to date with the scene now (also done
    // at every step); queries call it, so changes made this frame are visible.
    void SyncNow();

    // While a batch is open, queries sync once and then see the scene as it was: for a run
    // of queries with nothing changed in between (a sweep of sight lines), each sync being
    // a pass over every collider. Open batches nest; closing the last ends it.
    void BeginQueryBatch() { ++batchDepth_; }
    void EndQueryBatch() {
        if (batchDepth_ > 0 && --batchDepth_ == 0) batchSynced_ = false;
    }

    std::int64_t StepCount() const { return stepCount_; }

    struct Impl;
    Impl& Internal() { return *impl_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class WheelCollider;
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void Register(Joint& j);
    void Unregister(Joint& j);
    void ColliderShapeChanged(Collider& c);
    void StructureChanged() { structureDirty_ = true; }
    void ShowInterpolatedPoses(float fraction, float h);
    void RestoreStepPoses();
    void RememberChildSync(bool snapshot);
    void RefilterLayerChanges();
    void MakeSim();

    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers_ = true;
    bool structureDirty_ = true;
    int batchDepth_ = 0;
    bool batchSynced_ = false;
    // SyncNow, once per open query batch.
    void SyncForQuery();
    std::int64_t stepCount_ = 0;
};

}  // namespace platform
