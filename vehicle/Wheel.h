#pragma once
// One wheel of a vehicle on top of the physics wheel collider: drive, brake and
// hand-brake assignment, steering share, smoothed slips, temperature, surface
// grip, anti-roll bar, the visual wheel, visible damage and falling off.
#include <unordered_map>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/AntiLockBrake.h"
#include "vehicle/damage/MoveableDO.h"
#include "vehicle/ground/GroundConfig.h"

namespace platform {
class Transform;
}

namespace Velk {

class VehicleController;

class Wheel : public MoveableDO {
public:
    static constexpr float TemperatureChangeSpeed = 0.1f;
    // Sub-stepping every wheel asks of its body.
    static constexpr float SubstepSpeedThreshold = 40.0f;
    static constexpr int SubstepsBelow = 100;
    static constexpr int SubstepsAbove = 20;

    // Set per wheel by the vehicle's template.
    float SteerPercent = 0.0f;
    bool DriveWheel = false;
    float MaxBrakeTorque = 0.0f;
    bool HandBrakeWheel = false;
    platform::Ref<platform::Transform> WheelView;
    platform::Ref<platform::Transform> WheelHub;
    float MaxVisualDamageAngle = 5.0f;
    float AntiRollBar = 0.0f;
    platform::Ref<Wheel> AntiRollWheel;
    float MaxSuspensionWheelAngle = 0.0f;
    bool DependentSuspension = false;
    // Per second: how fast the collider's brake torque rises to the target.
    float BrakeSpeed = 2.0f;

    platform::WheelCollider* GetWheelCollider() const { return collider_.Get(); }
    float RPM() const;
    float Radius() const;
    bool IsGrounded() const;
    bool IsSteeringWheel() const;

    float CurrentForwardSlip = 0.0f;
    float CurrentSidewaysSlip = 0.0f;
    float ForwardSlipNormalized = 0.0f;
    float SidewaysSlipNormalized = 0.0f;
    float SlipNormalized = 0.0f;
    float CurrentMaxSlip() const;
    bool HasForwardSlip() const;
    bool HasSideSlip() const;

    float SuspensionPos = 0.0f;
    float PrevSuspensionPos = 0.0f;
    float SuspensionPosDiff = 0.0f;
    float WheelTemperature = 0.0f;
    platform::Vector3 HitPoint;
    const platform::WheelHit& GetHit() const { return hit_; }
    bool StopEmitFX = false;
    platform::Vector3 LocalPositionOnAwake;

    GroundConfigPtr DefaultGroundConfig() const;
    GroundConfigPtr CurrentGroundConfig() const { return currentGround_; }
    void SetCurrentGroundConfig(GroundConfigPtr config);
    // Grip factor of the current surface.
    float GroundStiffness() const { return groundStiffness_; }
    // The brake torque being asked for, N·m.
    float CurrentBrakeTorque() const { return currentBrakeTorque_; }
    // The brake torque reaching the wheel, N·m: the asked one as it builds up,
    // cut by the anti-lock brake.
    float AppliedBrakeTorque() const;
    // Anti-lock strength for the coming steps: 0 off, 1 full.
    void SetAntiLock(float strength) { antiLockStrength_ = strength; }
    // The anti-lock brake cut this wheel's brake in the last step.
    bool AntiLockActive() const { return antiLock_.Active(); }
    VehicleController* Vehicle() const { return vehicle_.Get(); }

    void SetMotorTorque(float motorTorque, bool forceSetTroque = false);
    void SetSteerAngle(float steerAngle);
    // A brake fraction: 0 to 1 in normal driving.
    void SetBrakeTorque(float brakeTorque);
    void SetHandBrake(bool handBrake);
    void OnResetAction();

    // After the vehicle: it reads what the last simulation left.
    int ExecutionOrder() const override { return -50; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override { UpdateVisual(); }
    void SetDamage(float damage) override;
    void DoDeath() override;
    void RestoreObject() override;
    // After each frame's updates; skipped while the vehicle is out of sight.
    virtual void UpdateVisual();

    // Sideways stiffness factor for a normalised forward slip: full up to 1,
    // falling to 0.3 at 2 and beyond.
    static float SidewaysStiffnessFactor(float forwardSlipNormalized);

protected:
    void ReadPose();
    float CurrentRotateAngle = 0.0f;
    platform::Vector3 Position;
    platform::Quaternion Rotation;
    platform::Vector3 LocalPosition;

private:
    void ApplySubsteps();
    void ApplyBrake(float step);
    float SuspensionPosOf(platform::Vector3 localPosition) const;
    platform::Collider* FindViewCollider() const;

    platform::Ref<VehicleController> vehicle_;
    platform::Ref<platform::WheelCollider> collider_;
    std::vector<platform::Ref<platform::Transform>> viewChilds_;
    std::vector<platform::Quaternion> initialChildRotations_;
    platform::Ref<platform::Transform> initialParent_;
    platform::WheelHit hit_;
    GroundConfigPtr currentGround_;
    float groundStiffness_ = 1.0f;
    float currentBrakeTorque_ = 0.0f;
    // The brake as it builds up towards the asked torque, before the anti-lock cut.
    float buildingBrakeTorque_ = 0.0f;
    float antiLockStrength_ = 0.0f;
    AntiLockBrake antiLock_;
    platform::SubscriptionId resetSubscription_ = 0;
};

}  // namespace Velk
