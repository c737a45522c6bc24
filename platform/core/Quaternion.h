#pragma once
#include "platform/core/Vector3.h"

namespace platform {

// Rotation quaternion. Euler angles in degrees, applied Z, then X, then Y
// (rotation = Ry * Rx * Rz); read back in [0, 360).
struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x,
                w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Same rotation (q and -q are equal), within float tolerance.
    bool operator==(Quaternion b) const { return std::fabs(Dot(*this, b)) > 1.0f - 1e-6f; }
    bool operator!=(Quaternion b) const { return !(*this == b); }

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quaternion Inverse(Quaternion q);
    static Quaternion Normalize(Quaternion q);
    Quaternion Normalized() const { return Normalize(*this); }

    static Quaternion AngleAxis(float degrees, Vector3 axis);
    void ToAngleAxis(float& degrees, Vector3& axis) const;
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    Vector3 EulerAngles() const;
    // Rotation whose forward is `forward` and whose up lies in the plane of forward and `up`.
    // A zero forward gives identity; forward parallel to up keeps a stable up.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);  // normalised, t clamped
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

}  // namespace platform
