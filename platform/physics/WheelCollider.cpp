#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform {

namespace {
constexpr float kVelocityFloor = 0.5f;   // m/s, keeps slip finite near rest
constexpr float kRestSpeed = 0.05f;      // m/s, contact speed below which a wheel may hold
constexpr float kRollingHold = 0.015f;   // rolling resistance, share of the load
constexpr float kHoldGain = 0.3f;        // share of the contact speed a holding wheel removes per step
}  // namespace

float WheelFrictionCurve::Evaluate(float s) const {
    if (!(s > 0.0f)) return 0.0f;
    if (s < extremumSlip && extremumSlip > 0.0f) {
        float t = s / extremumSlip;
        return extremumValue * t * (2.0f - t);  // zero slope at the extremum
    }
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
    position = a - up * (suspensionDistance_ - x);
    rotation = t.Rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::up) * Quaternion::AngleAxis(spin_, Vector3::right);
}

float WheelCollider::SprungMass() const {
    Rigidbody* b = owner_.Get();
    if (!b || b->wheels_.empty()) return 0;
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
            return c.AttachedRigidbody() != own;
        },
        rh);
    wasGrounded_ = grounded_;
    grounded_ = hit;
    if (!hit) {
        hit_ = WheelHit{};
        groundBody_ = nullptr;
        compression_ = 0;
        return;
    }
    hitDistance_ = rh.distance;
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
    if (d >= std::fabs(omega_)) omega_ = 0;
    else omega_ -= std::copysign(d, omega_);
    spin_ = std::fmod(spin_ + omega_ * h * Mathf::Rad2Deg, 360.0f);
}

void WheelCollider::Simulate(PhysicsWorld&, float h, int groundedWheels) {
    Rigidbody* own = owner_.Get();
    if (!own || !own->body_) return;
    btRigidBody& rb = *own->body_;
    float prevCompression = wasGrounded_ ? lastCompression_ : compression_;
    if (!grounded_) {
        Airborne(h);
        lastCompression_ = 0;
        return;
    }
    // Suspension.
    float k = suspension_.spring, c = suspension_.damper;
    float xdot = wasGrounded_ ? (compression_ - prevCompression) / h : 0.0f;
    float Fs = std::max(0.0f, k * compression_ + c * xdot);
    lastCompression_ = compression_;
    hit_.force = Fs;

    // Contact frame.
    Vector3 n = hit_.normal;
    Vector3 f0 = (frameRotation_ * Quaternion::AngleAxis(steerAngle_, Vector3::up)) * Vector3::forward;
    Vector3 fwd = f0 - n * Vector3::Dot(f0, n);
    if (fwd.SqrMagnitude() < 1e-10f) fwd = Vector3::Cross(frameRotation_ * Vector3::right, n);
    fwd = fwd.Normalized();
    Vector3 side = Vector3::Cross(n, fwd);
    hit_.forwardDir = fwd;
    hit_.sidewaysDir = side;

    btVector3 com = rb.getCenterOfMassPosition();
    Vector3 v = FromBt(rb.getVelocityInLocalPoint(ToBt(hit_.point) - com));
    Rigidbody* ground = groundBody_.Get();
    if (ground && ground->body_) v -= ground->GetPointVelocity(hit_.point);
    float vx = Vector3::Dot(v, fwd), vy = Vector3::Dot(v, side);

    const float r = radius_;
    const float I = 0.5f * mass_ * r * r;
    // Mass the contact feels along each direction, rotation included, shared by the grounded wheels.
    const btVector3 rel = ToBt(hit_.point) - com;
    auto effectiveMass = [&](Vector3 d) {
        btVector3 rc = rel.cross(ToBt(d));
        float inv = rb.getInvMass() + rc.dot(rb.getInvInertiaTensorWorld() * rc);
        return inv > 0 ? 1.0f / (inv * static_cast<float>(std::max(1, groundedWheels))) : own->Mass();
    };
    const float mEffX = effectiveMass(fwd), mEffY = effectiveMass(side);
    const float muF = forward_.extremumValue * forward_.stiffness;
    const float muS = sideways_.extremumValue * sideways_.stiffness;

    float FxMean = 0, FyMean = 0;
    bool rest = motorTorque_ == 0.0f && std::fabs(vx) < kRestSpeed && std::fabs(vy) < kRestSpeed &&
                std::fabs(omega_ * r) < kRestSpeed;
    if (rest) {
        // Hold the contact: cancel this step's in-plane motion including gravity's pull.
        Vector3 g = own->UseGravity() ? FromBt(rb.getGravity()) : Vector3::zero;
        float gx = Vector3::Dot(g, fwd), gy = Vector3::Dot(g, side);
        float needX = -mEffX * (kHoldGain * vx / h + gx);
        float needY = -mEffY * (kHoldGain * vy / h + gy);
        float holdX = std::min(muF * Fs, brakeTorque_ / r + kRollingHold * Fs);
        if (std::fabs(needX) <= holdX && std::fabs(needY) <= muS * Fs) {
            FxMean = needX;
            FyMean = needY;
            omega_ = 0.0f;
            hit_.forwardSlip = 0.0f;
            hit_.sidewaysSlip = 0.0f;
        } else {
            rest = false;
        }
    }
    if (!rest) {
        float speed = FromBt(rb.getLinearVelocity()).Magnitude();
        int N = speed < own->substepThreshold_ ? own->substepsBelow_ : own->substepsAbove_;
        N = std::max(1, N);
        const float hs = h / static_cast<float>(N);
        const float invI = 1.0f / I, invMx = 1.0f / mEffX, invMy = 1.0f / mEffY;
        const float relGain = (r * r * invI + invMx) * hs;  // slip-speed change per newton
        const float fwdScale = forward_.stiffness * Fs, sideScale = sideways_.stiffness * Fs;
        const float rolling = kRollingHold * Fs * r;  // acts like a light brake
        float w = omega_;
        float sx = 0, sy = 0;
        float sumX = 0, sumY = 0;
        int i = 0;
        for (; i < N; ++i) {
            // Drive and damping first, then the tyre, then the brake.
            w += (motorTorque_ - dampingRate_ * w) * invI * hs;
            float wr = w * r;
            float slipSpeed = wr - vx;
            sx = slipSpeed / std::max({std::fabs(vx), std::fabs(wr), kVelocityFloor});
            sy = vy / std::max(std::fabs(vx), kVelocityFloor);
            float Fx = std::copysign(forward_.Evaluate(std::fabs(sx)) * fwdScale, sx);
            float Fy = -std::copysign(sideways_.Evaluate(std::fabs(sy)) * sideScale, sy);
            // Never push past zero slip within a sub-step.
            float maxFx = std::fabs(slipSpeed) / relGain;
            if (std::fabs(Fx) > maxFx) Fx = std::copysign(maxFx, Fx);
            float maxFy = std::fabs(vy) * mEffY / hs;
            if (std::fabs(Fy) > maxFy) Fy = std::copysign(maxFy, Fy);
            float wPrev = w, vxPrev = vx, vyPrev = vy;
            w -= Fx * r * invI * hs;
            float d = (brakeTorque_ + rolling) * invI * hs;
            if (d >= std::fabs(w)) w = 0;
            else w -= std::copysign(d, w);
            vx += Fx * invMx * hs;
            vy += Fy * invMy * hs;
            sumX += Fx;
            sumY += Fy;
            // A fixed point repeats itself: finish the remaining sub-steps at once.
            if (std::fabs(w - wPrev) < 1e-7f && std::fabs(vx - vxPrev) < 1e-7f && std::fabs(vy - vyPrev) < 1e-7f) {
                int left = N - i - 1;
                sumX += Fx * static_cast<float>(left);
                sumY += Fy * static_cast<float>(left);
                break;
            }
        }
        omega_ = w;
        FxMean = sumX / static_cast<float>(N);
        FyMean = sumY / static_cast<float>(N);
        hit_.forwardSlip = sx;
        hit_.sidewaysSlip = sy;
    }
    spin_ = std::fmod(spin_ + omega_ * h * Mathf::Rad2Deg, 360.0f);

    if (!rb.isActive()) return;  // a sleeping body stays put
    Vector3 tyre = fwd * FxMean + side * FyMean;
    Vector3 forcePoint = hit_.point + up_ * forceAppPointDistance_;
    btVector3 js = ToBt(up_ * (Fs * h));
    btVector3 jt = ToBt(tyre * h);
    rb.applyImpulse(js, ToBt(hit_.point) - com);
    rb.applyImpulse(jt, ToBt(forcePoint) - com);
    if (ground && ground->body_ && !ground->IsKinematic()) {
        btRigidBody& gb = *ground->body_;
        gb.applyImpulse(-js, ToBt(hit_.point) - gb.getCenterOfMassPosition());
        gb.applyImpulse(-jt, ToBt(forcePoint) - gb.getCenterOfMassPosition());
        gb.activate(true);
    }
}

BtPtr<btCollisionShape> WheelCollider::BuildShape(Vector3) const { return nullptr; }

}  // namespace platform
