/*
 * Implements the longer Vector3 operations: damped following, interpolation along an arc, limited
 * turning and building a perpendicular pair. RotateTowards turns its angle limit into a fraction
 * and lets Slerp do the turn. Short or parallel inputs are caught before they can spoil a
 * direction.
 */
#include "platform/core/Vector3.h"

namespace platform {

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 original = target;
    // Limiting the gap limits the speed. The working target moves with it, so the real one is kept
    // in original for the overshoot test.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vector3 out = target + (change + temp) * e;
    // Never overshoot the target.
    if (Dot(original - current, out - original) > 0.0f) {
        out = original;
        velocity = deltaTime > 0.0f ? (out - original) / deltaTime : zero;
    }
    return out;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.Magnitude(), lb = b.Magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float d = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // What remains of nb without its part along na; nearly nothing remains when the two lie on one
    // line.
    Vector3 rel = nb - na * d;
    if (rel.SqrMagnitude() < 1e-12f) {
        // Parallel or opposite: pick any perpendicular for the opposite case.
        if (d > 0.0f) return LerpUnclamped(a, b, t);
        // The helper axis must not be close to na, or the cross product would vanish.
        rel = Cross(na, std::fabs(na.x) < 0.9f ? right : up);
    }
    rel.Normalize();
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * (la + (lb - la) * t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lc = current.Magnitude(), lt = target.Magnitude();
    if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    float angle = std::acos(Mathf::Clamp(Dot(current / lc, target / lt), -1.0f, 1.0f));
    // The share of the turn allowed: an angle of 1.0 with a limit of 0.25 gives 0.25. A limit
    // above the angle stops at the target.
    float t = angle > 1e-6f ? Mathf::Min(1.0f, maxRadiansDelta / angle) : 1.0f;
    Vector3 dir = Slerp(current / lc, target / lt, t).Normalized();
    float mag = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
    return dir * mag;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal.Normalize();
    if (normal.SqrMagnitude() == 0.0f) normal = right;
    tangent = ProjectOnPlane(tangent, normal);
    if (tangent.SqrMagnitude() < 1e-12f) tangent = Cross(normal, std::fabs(normal.y) < 0.9f ? up : right);
    tangent.Normalize();
}

}  // namespace platform
