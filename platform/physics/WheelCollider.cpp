/*
 * Finds the ground under a wheel and reports the wheel's state. Cast runs first in each step and
 * fills the contact, compression and frame that the suspension and tyre code reads; a wheel that
 * found no ground goes through Airborne instead. The getters return what the last step left
 * behind.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform {

// With the default curve, slip 0.2 gives 0.75 on the rise and slip 0.6 gives 0.75 on the way down.
// NaN gives 0.
float WheelFrictionCurve::Evaluate(float s) const {
    if (!(s > 0.0f)) return 0.0f;
    if (s < extremumSlip && extremumSlip > 0.0f) {
        float t = s / extremumSlip;
        return extremumValue * t * (2.0f - t);  // zero slope at the extremum
    }
    // Also keeps the division below from meeting a zero or negative span.
    if (asymptoteSlip <= extremumSlip || s >= asymptoteSlip) return asymptoteValue;
    float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    if (Rigidbody* b = AttachedRigidbody()) b->ConfigureVehicleSubsteps(speedThreshold, stepsBelow, stepsAbove);
}

float WheelCollider::Rpm() const { return omega_ * 60.0f / (2.0f * Mathf::PI); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!IsGrounded()) {
        hit = WheelHit{};
        return false;
    }
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = GetTransform();
    Vector3 up = t.Up();
    Vector3 a = t.TransformPoint(center_);
    float x = (grounded_ && IsActiveAndEnabled()) ? compression_ : 0.0f;
    // With 0.3 of travel and 0.1 compressed, the wheel centre sits 0.2 below the mount.
    position = a - up * (suspensionDistance_ - x);
    // The rightmost turn applies first: roll about the axle, then steer, then the object's
    // rotation.
    rotation = t.Rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::up) * Quaternion::AngleAxis(spin_, Vector3::right);
}

float WheelCollider::SprungMass() const {
    Rigidbody* b = owner_.Get();
    if (!b || b->wheels_.empty()) return 0;
    // An equal share per registered wheel, whether grounded or not.
    return b->Mass() / static_cast<float>(b->wheels_.size());
}

void WheelCollider::Cast(PhysicsWorld& pw) {
    const Transform& t = GetTransform();
    up_ = t.Up();
    mountPoint_ = t.TransformPoint(center_);
    frameRotation_ = t.Rotation();
    Rigidbody* own = owner_.Get();
    const std::uint32_t row = Layers::CollisionRow(GetGameObject().Layer());
    float len = suspensionDistance_ + radius_;
    RaycastHit rh;
    bool hit = pw.Internal().RayClosest(
        ToBt(mountPoint_), ToBt(mountPoint_ - up_ * len),
        [own, row](const Collider& c) {
            if (c.IsTrigger()) return false;
            if (!((row >> c.GetGameObject().Layer()) & 1u)) return false;
            // Keeps the ray from hitting the vehicle's own colliders.
            return c.AttachedRigidbody() != own;
        },
        rh);
    // Saved before the overwrite, because damping needs to know whether the last step had contact.
    wasGrounded_ = grounded_;
    grounded_ = hit;
    if (!hit) {
        hit_ = WheelHit{};
        groundBody_ = nullptr;
        compression_ = 0;
        return;
    }
    hitDistance_ = rh.distance;
    // With a reach of 0.8, a hit at 0.6 compresses by 0.2; closer hits stop at the full travel.
    compression_ = Mathf::Clamp(len - rh.distance, 0.0f, suspensionDistance_);
    hit_.point = rh.point;
    hit_.normal = rh.normal;
    hit_.collider = rh.collider;
    groundBody_ = rh.GetRigidbody();
}

void WheelCollider::Airborne(float h) {
    float I = 0.5f * mass_ * radius_ * radius_;
    omega_ += (motorTorque_ - dampingRate_ * omega_) / I * h;
    float d = brakeTorque_ / I * h;
    // The brake can stop the wheel but not reverse it.
    if (d >= std::fabs(omega_)) omega_ = 0;
    else omega_ -= std::copysign(d, omega_);
    spin_ = std::fmod(spin_ + omega_ * h * Mathf::Rad2Deg, 360.0f);
}

BtPtr<btCollisionShape> WheelCollider::BuildShape(Vector3) const { return nullptr; }

}  // namespace platform
