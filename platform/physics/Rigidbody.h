#pragma once
#include "platform/physics/BulletPtr.h"
#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"

class btRigidBody;
class btCompoundShape;

namespace platform {

class Collider;
class Joint;
class PhysicsWorld;
class WheelCollider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Freeze flags in world axes, combinable with |.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// A simulated body. Its shape is the compound of the colliders on its object and
// descendants, except those below a nearer descendant body. Units: kg, m, s, N, rad/s.
// Writing the object's transform teleports the body; the body writes the transform
// after every step.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float kg);
    float Drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d < 0 ? 0 : d; }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    bool IsKinematic() const { return kinematic_; }
    void SetIsKinematic(bool k);
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w) { maxAngularVelocity_ = w < 0 ? 0 : w; }
    int Constraints() const { return constraints_; }
    void SetConstraints(int flags);
    RigidbodyInterpolation Interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
    bool DetectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool d);

    // Centre of mass in the body object's local frame. Automatic (volume-weighted
    // centroid of the colliders) until set; cheap to set every step.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Diagonal inertia about the centre of mass, in body axes (kg·m²).
    Vector3 InertiaTensor() const;

    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;  // world, rad/s
    void SetAngularVelocity(Vector3 w);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

    // Pose of the body (the object's pose). Setting teleports: no velocity change.
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    // Kinematic bodies move there over the next step, pushing dynamic ones;
    // dynamic bodies are placed there before the next step.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // A body (with its whole island) falls asleep after two seconds below both speeds
    // (m/s, rad/s; 0.05 each unless set). Loose props use more: stacks never get that still.
    void SetSleepThresholds(float linear, float angular);
    // Enters the simulation asleep (a prop placed at rest): it stays where it was put
    // until something awake touches it or it is woken.
    void SetStartAsleep(bool asleep) { startAsleep_ = asleep; }

    // Wheel sub-stepping for all wheels of this body.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
    float SubstepThreshold() const { return substepThreshold_; }
    int SubstepsBelow() const { return substepsBelow_; }
    int SubstepsAbove() const { return substepsAbove_; }

    bool DestroysImmediately() const override { return true; }
    void Awake() override;
    void OnDestroy() override;

    // Colliders currently in the compound (for tests and tools).
    std::vector<Collider*> CompoundColliders() const;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    friend class Joint;
    friend struct PhysicsAccess;
    void ApplyMassProperties();
    void PullPose();             // transform -> bullet (teleport)
    void PushPose();             // bullet -> transform
    Vector3 ComWorld() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    float sleepLinear_ = 0.05f, sleepAngular_ = 0.05f;
    bool startAsleep_ = false;
    float maxAngularVelocity_ = 7.0f;
    int constraints_ = FreezeNone;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    bool detectCollisions_ = true;
    bool comExplicit_ = false;
    Vector3 comLocal_;           // in the object's local frame (unscaled local units)
    Vector3 inertia_{1, 1, 1};
    float substepThreshold_ = 40.0f;
    int substepsBelow_ = 100;
    int substepsAbove_ = 20;

    // Simulation state.
    PhysicsWorld* world_ = nullptr;
    BtPtr<btRigidBody> body_;
    BtPtr<btCompoundShape> compound_;
    std::vector<Ref<Collider>> children_;
    std::vector<std::pair<Vector3, Quaternion>> childLocal_;  // child pose in the body frame
    std::vector<WheelCollider*> wheels_;
    bool inWorld_ = false;
    bool compoundDirty_ = true;
    bool massDirty_ = true;
    std::uint64_t writtenPose_ = ~0ull;
    bool hasMoveTarget_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 preVelocity_, preAngular_, preCom_;
    int registryIndex_ = -1;
    Vector3 builtScale_ = Vector3::one;
    // Interpolation: the centre-of-mass pose before the last step, and whether the
    // transform shows a blended pose instead of the step pose.
    Vector3 prevCom_;
    Quaternion prevRotation_;
    bool showsBlend_ = false;
};

}  // namespace platform
