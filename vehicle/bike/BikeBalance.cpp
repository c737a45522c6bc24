#include "vehicle/bike/BikeBalance.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/Extensions.h"
#include "vehicle/Wheel.h"

namespace Velk {

using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kRadToDeg = 57.29578f;
// Rider's forward/back lean at full pitch input, degrees.
constexpr float kRiderPitchAngle = 18.0f;
constexpr float kDegToRad = 0.01745329f;
// cos 50°: steeper contacts are edges, not ground.
constexpr float kMinGroundNormalY = 0.643f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Unit vector, or `fallback` when `v` is too short or broken to have a direction.
Vector3 DirectionOr(Vector3 v, Vector3 fallback) {
    if (!Finite(v)) return fallback;
    float m = v.Magnitude();
    return m > 1e-4f ? v / m : fallback;
}

}  // namespace

float BikeBalance::LeanAngle(Vector3 groundNormal, Vector3 up, Vector3 forward) {
    Vector3 f = DirectionOr(forward, Vector3::forward);
    Vector3 n = Vector3::ProjectOnPlane(DirectionOr(groundNormal, Vector3::up), f);
    Vector3 u = Vector3::ProjectOnPlane(DirectionOr(up, Vector3::up), f);
    // Nose straight up or down: no lean to speak of.
    if (n.SqrMagnitude() < 1e-8f || u.SqrMagnitude() < 1e-8f) return 0.0f;
    return Finite(Vector3::SignedAngle(n, u, f));
}

float BikeBalance::TurnLean(float forwardSpeed, float curvature, float maxLean) {
    float limit = std::fabs(Finite(maxLean));
    float v = Finite(forwardSpeed);
    float lean = std::atan2(v * v * -Finite(curvature), kGravity) * kRadToDeg;
    return Mathf::Clamp(Finite(lean), -limit, limit);
}

float BikeBalance::RollRate(const BikeConfig& config, float error) {
    if (!std::isfinite(error)) return 0.0f;
    float r = Finite(config.RollAngualrLimit.Evaluate(std::fabs(error)));
    return error < 0.0f ? -r : r;
}

bool BikeBalance::IsCrash(const BikeConfig& c, Vector3 d, float forwardSpeed, bool grounded, float lean) {
    if (Finite(d) && d.SqrMagnitude() > c.MaxSqrGForceForCrash) return true;
    if (grounded && forwardSpeed < -c.MaxReverseSpeedForCrash) return true;
    return std::fabs(Finite(lean)) > c.MaxLeanForCrash;
}

bool BikeBalance::IsLowside(const BikeConfig& c, float asked, float maxLean, float speed, bool frontGrounded) {
    if (!frontGrounded || !(Finite(speed) > c.MinSpeedForLowside)) return false;
    return std::fabs(Finite(asked)) > std::fabs(Finite(maxLean)) + c.LowsideLeanMargin;
}

float BikeBalance::WheelOffset(const BikeConfig& c, float lean) {
    return -c.WheelOffsetInMaxRoll * Mathf::Clamp(Finite(lean) / 90.0f, -1.0f, 1.0f);
}

float BikeBalance::ComShiftFade(const BikeConfig& c, float pitch, float heightDiff) {
    if (pitch == 0.0f || !std::isfinite(pitch)) return 1.0f;
    float h = Finite(heightDiff) / std::fmax(1e-3f, c.MaxHeightDiffWheelsForChangeCom);
    return pitch > 0.0f ? Mathf::Clamp01(-h) : Mathf::Clamp01(h);
}

float BikeBalance::FrontBrakeShare(const BikeConfig& c, float rearLoadShare) {
    if (c.RearLiftLoadShare <= 0.0f) return 1.0f;
    return Mathf::Clamp01(Finite(rearLoadShare) / c.RearLiftLoadShare);
}

float BikeBalance::ReverseSpeed(const BikeConfig& c, float v, float brake, float step) {
    float target = -c.TargetReverseSpeed * Finite(brake);
    return Mathf::MoveTowards(Finite(v), target, 5.0f * step);
}

Wheel* BikeBalance::FrontWheel(const CarController& car) const {
    return !car.Wheels.empty() ? car.Wheels[0].Get() : nullptr;
}

Wheel* BikeBalance::RearWheel(const CarController& car) const {
    return car.Wheels.size() > 1 ? car.Wheels[1].Get() : nullptr;
}

bool BikeBalance::Setup(CarController& car) {
    ready_ = false;
    const std::string& name = car.GetGameObject().Name();
    if (!Handlebar || !FrontFork || !RearFork || !FrontComPosition || !RearComPosition) {
        platform::Log::ErrorFormat("[{0}] bike without handlebar, fork, swing arm or weight markers", name);
        return false;
    }
    if (!FrontWheel(car) || !RearWheel(car)) {
        platform::Log::ErrorFormat("[{0}] bike needs its front wheel first and its rear wheel second", name);
        return false;
    }
    if (!RearForkParent) {
        auto& pivot = platform::GameObject::Create(RearFork->GetGameObject().Name() + "_Parent");
        pivot.SetLayer(RearFork->GetGameObject().Layer());
        pivot.GetTransform().SetParent(RearFork->Parent(), true);
        pivot.GetTransform().SetLocalPosition(RearFork->LocalPosition());
        pivot.GetTransform().SetLocalRotation(Quaternion::identity);
        RearFork->SetParent(&pivot.GetTransform(), true);
        RearForkParent = &pivot.GetTransform();
    }
    wheelbase_ = std::fmax(0.1f, std::fabs(FrontWheel(car)->GetTransform().LocalPosition().z -
                                           RearWheel(car)->GetTransform().LocalPosition().z));
    handlebarAwakeRotation_ = Handlebar->LocalRotation();
    frontForkAwakePosition_ = FrontFork->LocalPosition();
    Vector3 p = RearFork->InverseTransformPoint(RearWheel(car)->GetTransform().Position());
    Vector3 e = Quaternion::LookRotation(DirectionOr(-p, Vector3::forward), Vector3::up).EulerAngles();
    rearForkAwakeLockRotation_ = Quaternion::Euler(-e.x, e.y, e.z);
    if (Rider) {
        riderAwakePosition_ = Rider->LocalPosition();
        riderAwakeRotation_ = Rider->LocalRotation();
    }
    ready_ = true;
    return true;
}

bool BikeBalance::WantsRecovery(const CarController& car, float step) {
    if (!InCrash || Bike.RecoverAfterCrashSeconds <= 0.0f) {
        crashedFor_ = 0.0f;
        return false;
    }
    // Still sliding or tumbling: wait until it lies at rest.
    crashedFor_ = car.CurrentSpeed() < 1.0f ? crashedFor_ + step : 0.0f;
    return crashedFor_ >= Bike.RecoverAfterCrashSeconds;
}

void BikeBalance::Reset(CarController& car) {
    crashedFor_ = 0.0f;
    car.BlockControl = false;
    InCrash = false;
    prevVelocity_ = Vector3::zero;
    additionalPitchAngular_ = additionalYawAngular_ = 0.0f;
    if (car.COM) SetCenterOfMass(car, car.COM->LocalPosition());
}

void BikeBalance::SetCenterOfMass(CarController& car, Vector3 local) {
    platform::Rigidbody* rb = car.RB();
    if (!rb || (comApplied_ && (local - appliedCom_).SqrMagnitude() < 1e-8f)) return;
    rb->SetCenterOfMass(local);
    appliedCom_ = local;
    comApplied_ = true;
}

void BikeBalance::Step(CarController& car, float step) {
    platform::Rigidbody* rb = car.RB();
    if (!ready_ || !rb) return;
    auto& t = car.GetTransform();
    Vector3 v = t.InverseTransformDirection(rb->Velocity());
    if (!Finite(v)) v = Vector3::zero;
    Vector3 d = prevVelocity_ - v;
    prevVelocity_ = v;

    Wheel* front = FrontWheel(car);
    Wheel* rear = RearWheel(car);
    if (InCrash || !front || !rear || front->Health <= 0.0f || rear->Health <= 0.0f) return;

    // A wheel on the edge of a kerb or a step reports the edge's face: that
    // is not the ground the bike leans from.
    Vector3 n = Vector3::zero;
    if (car.VehicleIsGrounded()) {
        for (const auto& w : car.Wheels) {
            if (!w || !w->IsGrounded()) continue;
            Vector3 normal = DirectionOr(w->GetHit().normal, Vector3::up);
            if (normal.y >= kMinGroundNormalY) n += normal;
        }
    }
    n = DirectionOr(n, Vector3::up);
    lean_ = LeanAngle(n, t.Up(), t.Forward());

    float maxLean = Finite(Bike.SpeedRollAngle.Evaluate(car.CurrentSpeed()));
    float asked = 0.0f;
    if (front->IsGrounded()) {
        // The lean of the turn the fork is steering. Not of the turn measured:
        // the lean itself yaws the bike (most under braking, on the heavy
        // front), and leaning on that yaw would lean it further, down to the ground.
        float steer = Finite(car.CurrentSteerAngle()) * kDegToRad;
        float curvature = std::tan(Mathf::Clamp(steer, -1.4f, 1.4f)) / wheelbase_;
        asked = TurnLean(v.z, curvature, 90.0f);
        targetLean_ = Mathf::Clamp(asked, -std::fabs(maxLean), std::fabs(maxLean));
    } else {
        float h = car.CarControl && !car.BlockControl ? car.CarControl->Horizontal() : 0.0f;
        targetLean_ = maxLean * -Mathf::Clamp(Finite(h), -1.0f, 1.0f);
    }

    const bool lowside = IsLowside(Bike, asked, maxLean, car.CurrentSpeed(), front->IsGrounded());
    if (lowside || IsCrash(Bike, d, v.z, car.VehicleIsGrounded(), lean_)) {
        platform::Log::InfoFormat("[{0}] crashed at {1} m/s: {2}", car.GetGameObject().Name(), car.CurrentSpeed(),
                                  lowside                                    ? "the tyres let go in a turn"
                                  : d.SqrMagnitude() > Bike.MaxSqrGForceForCrash ? "a hard hit"
                                  : std::fabs(lean_) > Bike.MaxLeanForCrash    ? "leaned over too far"
                                                                               : "rolled back too fast");
        InCrash = true;
        ActionExtentions::SafeInvoke(OnCrashAction);
        car.BlockControl = true;
        if (car.COM) SetCenterOfMass(car, car.COM->LocalPosition());
        return;
    }

    if (ICarControl* driver = car.CarControl.Get()) {
        float pitch = Mathf::Clamp(Finite(driver->Pitch()), -1.0f, 1.0f);
        float horizontal = Mathf::Clamp(Finite(driver->Horizontal()), -1.0f, 1.0f);
        additionalYawAngular_ = front->IsGrounded() ? 0.0f : Bike.MaxYawAngularInAir * step * horizontal;
        if (!car.VehicleIsGrounded()) {
            additionalPitchAngular_ = Bike.MaxPitchAngularInAir * step * pitch;
        } else {
            Vector3 com = car.COM ? car.COM->LocalPosition() : rb->CenterOfMass();
            float heightDiff = front->GetTransform().Position().y - rear->GetTransform().Position().y;
            float fade = ComShiftFade(Bike, pitch, heightDiff);
            if (pitch > 0.0f)
                com = Vector3::Lerp(FrontComPosition->LocalPosition(), com, fade);
            else if (pitch < 0.0f)
                com = Vector3::Lerp(RearComPosition->LocalPosition(), com, fade);
            SetCenterOfMass(car, com);
            additionalPitchAngular_ = 0.0f;
        }
        riderPitch_ = pitch;

        if (car.CurrentGear() == -1) {
            rear->SetMotorTorque(rear->RPM() == 0.0f ? -0.001f : 0.0f, false);
            Vector3 nv{v.x, v.y, ReverseSpeed(Bike, v.z, Finite(driver->BrakeReverse()), step)};
            rb->SetVelocity(t.TransformDirection(nv));
        }
    }

    // Lift-off protection: the front brake eases as the rear wheel unloads.
    if (car.CurrentBrake() > 0.0f && car.CurrentBrake() <= 1.0f && car.CurrentSpeed() > 1.0f && front->IsGrounded() &&
        rb->Mass() > 0.0f) {
        float rearLoad = rear->IsGrounded() ? Finite(rear->GetHit().force) / (rb->Mass() * kGravity) : 0.0f;
        float share = FrontBrakeShare(Bike, rearLoad);
        // The light rear wheel would lock and step out: it eases off twice as early.
        float rearShare = FrontBrakeShare(Bike, rearLoad * 0.5f);
        if (share < 1.0f) front->SetBrakeTorque(front->CurrentBrakeTorque() / std::fmax(1e-3f, front->MaxBrakeTorque) * share);
        if (rearShare < 1.0f) rear->SetBrakeTorque(rear->CurrentBrakeTorque() / std::fmax(1e-3f, rear->MaxBrakeTorque) * rearShare);
    }

    Vector3 w = t.InverseTransformDirection(rb->AngularVelocity());
    if (!Finite(w)) w = Vector3::zero;
    if (front->IsGrounded() && rear->IsGrounded()) {
        w.x *= 1.0f - Mathf::Clamp01(Bike.PitchDampingOnGround * step);
        if (car.CurrentBrake() > 0.0f && car.CurrentBrake() <= 1.0f) {
            float steer = Mathf::Clamp(Finite(car.CurrentSteerAngle()) * kDegToRad, -1.4f, 1.4f);
            float pathYaw = v.z * std::tan(steer) / wheelbase_;
            w.y = pathYaw + (w.y - pathYaw) * (1.0f - Mathf::Clamp01(Bike.BrakingYawHold * step));
        }
    }
    float r = RollRate(Bike, targetLean_ - lean_);
    Vector3 angular = t.TransformDirection({w.x + additionalPitchAngular_, w.y, r}) + Vector3::up * additionalYawAngular_;

    float x = WheelOffset(Bike, lean_);
    for (Wheel* wheel : {front, rear}) {
        Vector3 p = wheel->GetTransform().LocalPosition();
        wheel->GetTransform().SetLocalPosition({x, p.y, p.z});
    }
    if (Finite(angular)) rb->SetAngularVelocity(angular);
}

void BikeBalance::Pose(CarController& car) {
    if (!ready_ || !car.VehicleIsVisible()) return;
    Handlebar->SetLocalRotation(handlebarAwakeRotation_ *
                                Quaternion::AngleAxis(Finite(car.CurrentSteerAngle()), Vector3::up));
    Wheel* front = FrontWheel(car);
    Wheel* rear = RearWheel(car);
    platform::Vector3 pos;
    Quaternion rot;
    if (front && front->Health > 0.0f && front->GetWheelCollider()) {
        front->GetWheelCollider()->GetWorldPose(pos, rot);
        Vector3 p = front->GetTransform().InverseTransformPoint(pos);
        if (Finite(p))
            FrontFork->SetLocalPosition(Vector3::Lerp(FrontFork->LocalPosition(), p + frontForkAwakePosition_, 0.5f));
    }
    if (rear && rear->Health > 0.0f && rear->GetWheelCollider() && RearForkParent) {
        rear->GetWheelCollider()->GetWorldPose(pos, rot);
        Vector3 p = RearForkParent->InverseTransformPoint(pos);
        Vector3 dir = DirectionOr(Vector3{0.0f, -p.y, -p.z}, Vector3::forward);
        Quaternion q = rearForkAwakeLockRotation_ * Quaternion::LookRotation(dir, Vector3::up);
        RearFork->SetLocalRotation(Quaternion::Slerp(RearFork->LocalRotation(), q, 0.5f));
    }
    if (Rider) {
        // The rider's weight shift shows: forward over the tank, back over the tail.
        float pitch = InCrash ? 0.0f : riderPitch_;
        Rider->SetLocalRotation(riderAwakeRotation_ * Quaternion::AngleAxis(pitch * kRiderPitchAngle, Vector3::right));
        Rider->SetLocalPosition(riderAwakePosition_ + Vector3{0.0f, 0.0f, 0.12f * pitch});
    }
}

}  // namespace Velk
