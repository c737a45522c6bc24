#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One contact of a collision, as seen by the object receiving the callback.
struct ContactPoint {
    Vector3 point;          // world position, midway between the two surfaces
    Vector3 normal;         // unit, points into the receiving body
    float separation = 0;   // metres, negative when penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a collision callback receives: a copyable value, safe to keep and forward.
// All vectors are in world space and seen from the receiving side: on a head-on hit
// the normal, the impulse and the relative velocity point into the receiving body.
class Collision {
public:
    std::vector<ContactPoint> contacts;  // up to 4 per collider pair (see docs/physics.md)
    Vector3 impulse;             // total impulse the receiver got from this pair over the step, N·s
    Vector3 relativeVelocity;    // other's point velocity minus this one's, before the step, m/s
    Ref<Collider> collider;      // the other collider
    Ref<Collider> thisCollider;  // the receiver's own collider of this pair
    Ref<Rigidbody> rigidbody;    // the other collider's body (null for a static collider)
    Ref<GameObject> gameObject;  // the other collider's body object, or its own object
    std::string tag;             // of the other collider's object
    int layer = 0;               // of the other collider's object

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    // Throws std::out_of_range for a bad index.
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
    int GetContacts(std::vector<ContactPoint>& out) const {
        out = contacts;
        return ContactCount();
    }
    Collider* GetCollider() const { return collider.Get(); }
    Rigidbody* GetRigidbody() const { return rigidbody.Get(); }
    GameObject* GetGameObject() const { return gameObject.Get(); }
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// One hit of a ray or shape cast.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;        // surface normal at the hit, facing the ray
    float distance = 0;    // along the ray (for a sphere cast: the sphere centre's travel)
    int triangleIndex = -1;  // mesh colliders only
    Ref<Collider> collider;
    bool isTrigger = false;

    Collider* GetCollider() const { return collider.Get(); }
    Rigidbody* GetRigidbody() const;  // the hit collider's attached body, or null
    Transform* GetTransform() const;
};

}  // namespace platform
