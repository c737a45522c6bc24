#pragma once
// What makes a drivetrain a motorcycle. A two-wheeled body cannot stand on
// its wheel colliders, so every physics step the roll rate is set towards a
// target lean: the lean of the turn its fork is steering, capped by speed, or
// the rider's steering in the air. The rider shifts weight with the pitch
// input, turns and pitches the bike in the air and reverses it slowly; a
// violent change of velocity, rolling back fast or a lean past the limit is a
// crash, after which the bike falls under physics until it is reset. Each
// frame the handlebar, fork, swing arm and rider are posed.
//
// Plain state, driven by the controller that owns it (see BikeController.h),
// so the game's upgradable car can be a bike as well as the plain one.
#include "platform/core/Event.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/scene/Transform.h"
#include "vehicle/bike/BikeConfig.h"

namespace Velk {

class CarController;
class Wheel;

class BikeBalance {
public:
    BikeConfig Bike;
    platform::Ref<platform::Transform> Handlebar;       // turned with the steering angle
    platform::Ref<platform::Transform> FrontFork;       // slides with the front suspension
    platform::Ref<platform::Transform> RearForkParent;  // swing-arm pivot; made at set-up when absent
    platform::Ref<platform::Transform> RearFork;        // swing arm, follows the rear wheel
    platform::Ref<platform::Transform> FrontComPosition;
    platform::Ref<platform::Transform> RearComPosition;
    // Leans with the weight shift and the bike's lean; may be absent.
    platform::Ref<platform::Transform> Rider;

    // Raised once per crash.
    platform::Event<> OnCrashAction;
    bool InCrash = false;

    // After the car's own set-up. False (errors logged) when a required part
    // is missing; the bike then does nothing.
    bool Setup(CarController& car);
    // After the car's physics step.
    void Step(CarController& car, float step);
    // After the step: true once a crashed bike has lain still long enough to
    // be stood up again (its controller then resets it).
    bool WantsRecovery(const CarController& car, float step);
    // After each frame, while the bike is in sight.
    void Pose(CarController& car);
    // After the car's reset: riding again.
    void Reset(CarController& car);

    bool Ready() const { return ready_; }
    // Degrees, + to the left; as measured at the last step.
    float Lean() const { return lean_; }
    float TargetLean() const { return targetLean_; }
    float PitchAngular() const { return additionalPitchAngular_; }
    float YawAngular() const { return additionalYawAngular_; }

    // Lean of `up` from the ground normal about `forward`, both seen across
    // the forward axis so a pitched bike does not read as leaning. Degrees,
    // + when `up` is to the left of the normal; a zero or broken normal counts
    // as world up; always finite.
    static float LeanAngle(platform::Vector3 groundNormal, platform::Vector3 up, platform::Vector3 forward);
    // The lean a turn asks for: tan θ = v² / (g r), with the curvature 1 / r
    // (+ to the right) of the path; + leaning left, within ±maxLean. Finite
    // for any input.
    static float TurnLean(float forwardSpeed, float curvature, float maxLean);
    // Roll rate (rad/s) that closes a lean error (degrees); 0 for a broken error.
    static float RollRate(const BikeConfig& config, float leanError);
    static bool IsCrash(const BikeConfig& config, platform::Vector3 velocityChange, float forwardSpeed, bool grounded,
                        float lean);
    // A turn tighter than the tyres hold: the lean it asks for against the lean allowed.
    static bool IsLowside(const BikeConfig& config, float askedLean, float maxLean, float speed, bool frontGrounded);
    // Sideways shift of both wheel objects at a lean.
    static float WheelOffset(const BikeConfig& config, float lean);
    // Share (0..1) of the way from the lean marker back to the resting centre
    // of mass, for a pitch input and the front-minus-rear wheel height.
    static float ComShiftFade(const BikeConfig& config, float pitch, float frontMinusRearHeight);
    // Share (0..1) of the front brake kept for the rear wheel's share of the weight.
    static float FrontBrakeShare(const BikeConfig& config, float rearLoadShare);
    // Forward speed after one step of slow reversing.
    static float ReverseSpeed(const BikeConfig& config, float forwardSpeed, float brakeReverse, float step);

private:
    Wheel* FrontWheel(const CarController& car) const;
    Wheel* RearWheel(const CarController& car) const;
    void SetCenterOfMass(CarController& car, platform::Vector3 local);

    bool ready_ = false;
    platform::Quaternion handlebarAwakeRotation_;
    platform::Vector3 frontForkAwakePosition_;
    platform::Quaternion rearForkAwakeLockRotation_;
    platform::Vector3 riderAwakePosition_;
    platform::Quaternion riderAwakeRotation_;
    platform::Vector3 prevVelocity_;
    platform::Vector3 appliedCom_;
    bool comApplied_ = false;
    float additionalPitchAngular_ = 0.0f;
    float additionalYawAngular_ = 0.0f;
    float lean_ = 0.0f;
    float targetLean_ = 0.0f;
    float wheelbase_ = 1.0f;  // m, between the wheel objects
    float riderPitch_ = 0.0f;
    float crashedFor_ = 0.0f;  // s lying still since the crash
};

}  // namespace Velk
