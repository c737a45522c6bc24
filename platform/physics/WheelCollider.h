#pragma once
#include "platform/physics/BulletPtr.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/Collider.h"

namespace platform {

// A friction curve: 0 at slip 0, rising to (extremumSlip, extremumValue) with zero
// slope there, easing to (asymptoteSlip, asymptoteValue) and constant beyond.
// The force is curve(|slip|) × stiffness × suspension force.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    float Evaluate(float slip) const;  // slip ≥ 0, without stiffness
};

struct JointSpringSuspension {
    float spring = 35000.0f;        // N/m
    float damper = 4500.0f;         // N·s/m
    float targetPosition = 0.5f;    // 0..1 of the travel, informative (see docs/physics.md)
};

// The ground contact of a wheel. Directions are unit vectors in the contact plane.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;   // to the wheel's right
    float force = 0;       // suspension force, N
    float forwardSlip = 0;   // (ω·r − v_x) / max(|v_x|, |ω·r|, 0.5 m/s): + spinning, − braking
    float sidewaysSlip = 0;  // v_y / max(|v_x|, 0.5 m/s): + sliding to the right
    Ref<Collider> collider;

    Collider* GetCollider() const { return collider.Get(); }
};

// A wheel of the body this collider is attached to: a ray from the mount point down
// the object's up axis, a spring/damper suspension and a slip-curve tyre, simulated
// once per physics step just before the body step. See docs/physics.md.
class WheelCollider final : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r > 0.01f ? r : 0.01f; }
    float Mass() const { return mass_; }
    void SetMass(float m) { mass_ = m > 0.0001f ? m : 0.0001f; }
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; }
    float SuspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float d) { suspensionDistance_ = d < 0 ? 0 : d; }
    JointSpringSuspension SuspensionSpring() const { return suspension_; }
    void SetSuspensionSpring(JointSpringSuspension s) { suspension_ = s; }
    float ForceAppPointDistance() const { return forceAppPointDistance_; }
    void SetForceAppPointDistance(float d) { forceAppPointDistance_ = d; }
    float WheelDampingRate() const { return dampingRate_; }
    void SetWheelDampingRate(float d) { dampingRate_ = d < 0 ? 0 : d; }
    WheelFrictionCurve ForwardFriction() const { return forward_; }
    void SetForwardFriction(WheelFrictionCurve c) { forward_ = c; }
    WheelFrictionCurve SidewaysFriction() const { return sideways_; }
    void SetSidewaysFriction(WheelFrictionCurve c) { sideways_ = c; }

    // Commands, read at every simulation.
    float MotorTorque() const { return motorTorque_; }
    void SetMotorTorque(float t) { motorTorque_ = std::isfinite(t) ? t : 0.0f; }
    float BrakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float t) { brakeTorque_ = (std::isfinite(t) && t > 0) ? t : 0.0f; }
    // The brake is held under what the tyre grips (an anti-lock brake): the tyre may
    // then balance it within a step instead of the wheel running on to a lock.
    bool BrakeHeldUnderGrip() const { return brakeHeldUnderGrip_; }
    void SetBrakeHeldUnderGrip(bool held) { brakeHeldUnderGrip_ = held; }
    float SteerAngle() const { return steerAngle_; }
    void SetSteerAngle(float deg) { steerAngle_ = std::isfinite(deg) ? deg : 0.0f; }

    // Applies to every wheel of the attached body.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

    // Outputs of the last simulation.
    float Rpm() const;
    bool IsGrounded() const { return grounded_ && IsActiveAndEnabled(); }
    bool GetGroundHit(WheelHit& hit) const;
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    float SprungMass() const;
    // Wheel angular speed, rad/s (+ rolling forward).
    float AngularVelocity() const { return omega_; }

    Rigidbody* GetAttachedRigidbody() const { return AttachedRigidbody(); }

protected:
    // No shape of its own: the wheel is a cast (defined out of line, btCollisionShape is incomplete here).
    BtPtr<btCollisionShape> BuildShape(Vector3) const override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    friend struct WheelStep;
    // The cast, then the body's wheels together (see WheelSimulation.cpp).
    void Cast(PhysicsWorld& world);
    static void SimulateBody(PhysicsWorld& world, Rigidbody& body, float h);
    void Airborne(float h);

    float radius_ = 0.5f;
    float mass_ = 20.0f;
    Vector3 center_;
    float suspensionDistance_ = 0.3f;
    JointSpringSuspension suspension_;
    float forceAppPointDistance_ = 0.0f;
    float dampingRate_ = 0.25f;
    WheelFrictionCurve forward_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sideways_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque_ = 0, brakeTorque_ = 0, steerAngle_ = 0;
    bool brakeHeldUnderGrip_ = false;

    // State.
    float omega_ = 0;
    float spin_ = 0;          // degrees, accumulated rolling
    bool grounded_ = false;
    bool wasGrounded_ = false;
    float compression_ = 0;
    float lastCompression_ = 0;
    float hitDistance_ = 0;
    WheelHit hit_;
    Ref<Rigidbody> groundBody_;
    Vector3 mountPoint_, up_;
    Vector3 centerWorld_;
    Quaternion frameRotation_;
    int wheelIndex_ = -1;
    // Rest hold: the contact point being held, in the ground body's frame (world without one).
    bool holding_ = false;
    Vector3 holdAnchor_;
};

}  // namespace platform
