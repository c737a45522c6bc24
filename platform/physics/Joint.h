#pragma once
#include "platform/physics/BulletPtr.h"
#include <limits>
#include <memory>

#include "platform/core/Quaternion.h"
#include "platform/scene/Component.h"

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace platform {

class Rigidbody;
class PhysicsWorld;

// Base of joints. A joint ties the Rigidbody on its own object to `connectedBody`
// (or to the world when none). Anchors and axes are in the joint object's local
// frame; the connected anchor is in the connected body's local frame (world
// coordinates without a connected body). Settings take effect at the next physics
// step. Breaking: when the force (N) or torque (N·m) the joint carried over a step
// exceeds the break value, the joint leaves the simulation at once, behaviours on its
// object receive OnJointBreak(force) after the step, and the component is destroyed.
class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* ConnectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    Vector3 Anchor() const { return anchor_; }
    void SetAnchor(Vector3 a) { anchor_ = a; MarkRebuild(); }
    Vector3 Axis() const { return axis_; }
    void SetAxis(Vector3 a) { axis_ = a; MarkRebuild(); }
    Vector3 ConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector3 a) { connectedAnchor_ = a; MarkRebuild(); }
    bool AutoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool v) { autoConnectedAnchor_ = v; MarkRebuild(); }
    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float f) { breakForce_ = f; }
    float BreakTorque() const { return breakTorque_; }
    void SetBreakTorque(float t) { breakTorque_ = t; }
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool e) { enableCollision_ = e; MarkRebuild(); }

    // Force and torque the joint applied to its own body in the last step (world).
    Vector3 CurrentForce() const { return currentForce_; }
    Vector3 CurrentTorque() const { return currentTorque_; }
    bool InSimulation() const { return constraint_ != nullptr; }

    bool DestroysImmediately() const override { return true; }
    void Awake() override;
    void OnDestroy() override;

protected:
    Joint() = default;
    void MarkRebuild() { rebuild_ = true; paramsDirty_ = true; }
    void MarkParams() { paramsDirty_ = true; }
    btGeneric6DofSpring2Constraint* constraint() const { return constraint_.get(); }
    // Per axis: 0..2 linear x, y, z; 3..5 angular; in the joint frame (x = axis).
    enum class AxisMode { Locked, Limited, Free };
    virtual AxisMode Mode(int axis) const = 0;
    virtual Vector3 SecondaryAxis() const { return Vector3::up; }
    // Limits, springs and motors on a built constraint.
    virtual void ApplyParams(btGeneric6DofSpring2Constraint& c, float h) const = 0;
    // Parameters that depend on the bodies' current pose, re-applied every step.
    virtual bool ParamsFollowPose() const { return false; }

private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::right;
    Vector3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;
    Ref<Rigidbody> connectedBody_;
    bool hadConnectedBody_ = false;

    PhysicsWorld* world_ = nullptr;
    BtPtr<btGeneric6DofSpring2Constraint> constraint_;
    BtPtr<btJointFeedback> feedback_;
    Ref<Rigidbody> builtBody_, builtConnected_;
    bool rebuild_ = true;
    bool paramsDirty_ = true;
    bool broken_ = false;
    Vector3 currentForce_, currentTorque_;
    int registryIndex_ = -1;
};

// All six axes locked.
class FixedJoint final : public Joint {
protected:
    AxisMode Mode(int) const override { return AxisMode::Locked; }
    void ApplyParams(btGeneric6DofSpring2Constraint&, float) const override {}
};

struct JointLimits {
    float min = 0;         // degrees
    float max = 0;         // degrees
    float bounciness = 0;
};
struct JointSpring {
    float spring = 0;          // N·m per radian
    float damper = 0;          // N·m·s per radian
    float targetPosition = 0;  // degrees
};
struct JointMotor {
    float targetVelocity = 0;  // degrees per second
    float force = 0;           // N·m
    bool freeSpin = false;
};

// Rotation about `axis` through `anchor`. The hinge angle is positive by the
// left-hand rule about the axis, as rotations are elsewhere.
class HingeJoint final : public Joint {
public:
    bool UseLimits() const { return useLimits_; }
    void SetUseLimits(bool v) { useLimits_ = v; MarkParams(); }
    JointLimits Limits() const { return limits_; }
    void SetLimits(JointLimits l) { limits_ = l; MarkParams(); }
    bool UseSpring() const { return useSpring_; }
    void SetUseSpring(bool v) { useSpring_ = v; MarkParams(); }
    JointSpring Spring() const { return spring_; }
    void SetSpring(JointSpring s) { spring_ = s; MarkParams(); }
    bool UseMotor() const { return useMotor_; }
    void SetUseMotor(bool v) { useMotor_ = v; MarkParams(); }
    JointMotor Motor() const { return motor_; }
    void SetMotor(JointMotor m) { motor_ = m; MarkParams(); }
    // Current hinge angle in degrees, and its rate in degrees per second.
    float Angle() const;
    float Velocity() const;

protected:
    AxisMode Mode(int axis) const override {
        return axis == 3 ? (useLimits_ ? AxisMode::Limited : AxisMode::Free) : AxisMode::Locked;
    }
    void ApplyParams(btGeneric6DofSpring2Constraint& c, float h) const override;

private:
    bool useLimits_ = false, useSpring_ = false, useMotor_ = false;
    JointLimits limits_;
    JointSpring spring_;
    JointMotor motor_;
};

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

struct SoftJointLimit {
    float limit = 0;        // metres (linear) or degrees (angular)
    float bounciness = 0;
};
struct SoftJointLimitSpring {
    float spring = 0;       // 0 = a hard stop
    float damper = 0;
};

// Six axes, each locked, limited or free, in the frame (axis, secondaryAxis,
// axis × secondaryAxis). Limited linear axes share one distance (a box of ± limit).
class ConfigurableJoint final : public Joint {
public:
    Vector3 SecondaryAxisValue() const { return secondary_; }
    void SetSecondaryAxis(Vector3 a) { secondary_ = a; MarkRebuild(); }
    void SetXMotion(ConfigurableJointMotion m) { motion_[0] = m; MarkRebuild(); }
    void SetYMotion(ConfigurableJointMotion m) { motion_[1] = m; MarkRebuild(); }
    void SetZMotion(ConfigurableJointMotion m) { motion_[2] = m; MarkRebuild(); }
    void SetAngularXMotion(ConfigurableJointMotion m) { motion_[3] = m; MarkRebuild(); }
    void SetAngularYMotion(ConfigurableJointMotion m) { motion_[4] = m; MarkRebuild(); }
    void SetAngularZMotion(ConfigurableJointMotion m) { motion_[5] = m; MarkRebuild(); }
    ConfigurableJointMotion Motion(int axis) const { return motion_[axis < 0 || axis > 5 ? 0 : axis]; }
    SoftJointLimit LinearLimit() const { return linearLimit_; }
    void SetLinearLimit(SoftJointLimit l) { linearLimit_ = l; MarkParams(); }
    SoftJointLimitSpring LinearLimitSpring() const { return linearSpring_; }
    void SetLinearLimitSpring(SoftJointLimitSpring s) { linearSpring_ = s; MarkParams(); }
    SoftJointLimit LowAngularXLimit() const { return lowX_; }
    void SetLowAngularXLimit(SoftJointLimit l) { lowX_ = l; MarkParams(); }
    SoftJointLimit HighAngularXLimit() const { return highX_; }
    void SetHighAngularXLimit(SoftJointLimit l) { highX_ = l; MarkParams(); }
    SoftJointLimit AngularYLimit() const { return limitY_; }
    void SetAngularYLimit(SoftJointLimit l) { limitY_ = l; MarkParams(); }
    SoftJointLimit AngularZLimit() const { return limitZ_; }
    void SetAngularZLimit(SoftJointLimit l) { limitZ_ = l; MarkParams(); }

protected:
    AxisMode Mode(int axis) const override { return static_cast<AxisMode>(motion_[axis]); }
    Vector3 SecondaryAxis() const override { return secondary_; }
    void ApplyParams(btGeneric6DofSpring2Constraint& c, float h) const override;
    bool ParamsFollowPose() const override;

private:
    Vector3 secondary_ = Vector3::up;
    ConfigurableJointMotion motion_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    SoftJointLimit linearLimit_, lowX_, highX_, limitY_, limitZ_;
    SoftJointLimitSpring linearSpring_;
};

}  // namespace platform
