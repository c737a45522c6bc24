/*
 * Builds, blends and reads back rotations for Quaternion. The builders turn an axis and angle,
 * Euler angles or directions into a quaternion and fall back to identity where the input has no
 * direction. The blends negate one input when the dot product is negative, because q and -q are
 * the same rotation and the nearer one gives the shorter arc. RotateTowards joins Angle to
 * SlerpUnclamped, so the tolerances in those two decide when it arrives.
 */
#include "platform/core/Quaternion.h"

namespace platform {

namespace {
// A result of 360 itself becomes 0, so the range stays half-open.
float WrapDegrees(float a) {
    float r = Mathf::Repeat(a, 360.0f);
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Quaternion Quaternion::Inverse(Quaternion q) {
    // Dividing the conjugate by the squared length makes this a true inverse for non-unit input
    // too.
    float n = Dot(q, q);
    if (n < 1e-30f) return identity;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    // The finite test also catches NaN components and a squared length that overflowed.
    if (m < 1e-12f || !std::isfinite(m)) return identity;
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return identity;
    // A quaternion stores half the angle: 90 degrees about +Y gives y = sin 45 = 0.707 and w =
    // 0.707.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Keeping w non-negative limits the angle to [0, 180]: 270 degrees about +Y reads back as 90
    // about -Y.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    axis = s > 1e-6f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right;
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    Quaternion qx = AngleAxis(ex, Vector3::right);
    Quaternion qy = AngleAxis(ey, Vector3::up);
    Quaternion qz = AngleAxis(ez, Vector3::forward);
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalize(*this);
    Vector3 f = q * Vector3::forward;
    Vector3 u = q * Vector3::up;
    Vector3 r = q * Vector3::right;
    // With the order Ry * Rx * Rz, the y of the rotated forward is -sin(x). The clamp keeps
    // rounding from giving asin a value beyond 1.
    float sx = Mathf::Clamp(-f.y, -1.0f, 1.0f);
    float ex = std::asin(sx) * Mathf::Rad2Deg;
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        // r.y and u.y are cos(x) * sin(z) and cos(x) * cos(z); the shared cos(x) is positive here
        // and cancels in atan2.
        ez = std::atan2(r.y, u.y) * Mathf::Rad2Deg;
    } else {
        // Gimbal lock: forward is vertical, put all the yaw into y and none into z.
        ez = 0.0f;
        ey = std::atan2(sx > 0 ? u.x : -u.x, sx > 0 ? u.z : -u.z) * Mathf::Rad2Deg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return identity;
    Vector3 r = Vector3::Cross(up, f);
    // The cross product also vanishes for a zero up, which takes this path too.
    if (r.SqrMagnitude() < 1e-12f) {
        // Looking along up: keep the shortest rotation from +Z.
        return FromToRotation(Vector3::forward, f);
    }
    r.Normalize();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch works from a component that is not close to zero, since s is four times that
    // component and divides the others. Facing -Z with +Y up gives m00 = -1, m11 = 1, m22 = -1:
    // the third branch has s = 4 and yields y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return identity;
    float d = Vector3::Dot(a, b);
    // For opposite directions both the cross product and 1 + d vanish, so a half turn about a
    // perpendicular axis is used. Crossing with right fails when a lies along X, hence the second
    // try with up.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
    // quaternion up to scale.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = Mathf::Min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
    // Angles below roughly 0.16 degrees read as exactly 0, which RotateTowards relies on to snap
    // to its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Near-equal inputs would divide by a sine close to zero, so they are blended linearly.
    if (d > 0.9995f) {
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t});
    }
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    // d was used as a cosine, so a and b must be unit length. A t outside [0, 1] extrapolates
    // along the same arc.
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a step of 30, t is 1/3. A negative step gives a negative t and
    // turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace platform
