#pragma once
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Layers.h"

namespace platform {

// Static facade over the current world's PhysicsWorld. Without one, queries find
// nothing and an error is logged once.
struct Physics {
    static constexpr int kIgnoreRaycastLayer = 2;
    // Bit n stands for layer n: 1 << 2 is 4, and ~4 sets every bit but that one, so a default cast
    // passes over layer 2.
    static constexpr int DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    // In two's complement -1 has every bit set, so layer 2 is included as well.
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 Gravity();
    static void SetGravity(Vector3 g);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool v);

    // The matrix stores "collides", the opposite of "ignore", so the flag is negated here and
    // again in the getter below.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) { Layers::SetCollides(a, b, !ignore); }
    static bool GetIgnoreLayerCollision(int a, int b) { return !Layers::Collides(a, b); }

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
    }
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity,
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // OverlapBox over only the colliders `keep` accepts (asked before the exact test;
    // an empty filter keeps all).
    using ColliderKeep = std::function<bool(const Collider&)>;
    static std::vector<Collider*> OverlapBoxWhere(Vector3 center, Vector3 halfExtents, const ColliderKeep& keep,
                                                  Quaternion orientation = Quaternion::identity,
                                                  int layerMask = AllLayers,
                                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Queries made while this lives sync the world once: for several queries in a row
    // with nothing moved, enabled or added between them.
    class QueryBatch {
    public:
        QueryBatch();
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

    private:
        PhysicsWorld* world_;
    };
};

}  // namespace platform
