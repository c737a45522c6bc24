/*
 * Provides the three-float value type used for positions and directions, and a small four-float
 * companion. Short operations are inline here, while SmoothDamp, Slerp, RotateTowards and
 * OrthoNormalize are only declared. Vectors are passed by value, so changes reach the caller only
 * through the compound operators, Normalize, the non-const index operator and the reference
 * parameters. Angle and SignedAngle use degrees, but RotateTowards takes radians.
 */
#pragma once
#include "platform/core/Vector2.h"

namespace platform {

// Left-handed, Y up, Z forward, X right.
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // Implicit, so a Vector2 can be passed wherever a Vector3 is expected, with z set to 0. The
    // way back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    constexpr explicit operator Vector2() const { return {x, y}; }

    static const Vector3 zero, one, up, down, left, right, forward, back;

    // Index 0 is x, 1 is y and every other index is z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator+(Vector3 b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr Vector3 operator-(Vector3 b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vector3& operator-=(Vector3 b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Approximate equality (squared distance below 1e-10), as the engine's vectors compare.
    bool operator==(Vector3 b) const { return (*this - b).SqrMagnitude() < 1e-10f; }
    // The exact negation of ==, so a difference within its tolerance is not seen as a change.
    bool operator!=(Vector3 b) const { return !(*this == b); }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // The result has length 1, or is zero when the length is 1e-5 or less. Callers that need a
    // direction must handle that zero, as OrthoNormalize does.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : zero;
    }
    void Normalize() { *this = Normalized(); }
    // False as soon as one component is NaN or infinite.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments decides the sign: right cross up gives (0, 0, 1), which is
    // forward, and up cross right gives back.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // t is used as given, so 1.5 lands half the distance beyond b and a negative t lands before a.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Only shortens: a vector within maxLength comes back unchanged. With the default infinite
    // speed of SmoothDamp the limit is infinite and the vector passes through.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sq = v.SqrMagnitude();
        return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float sq = d.SqrMagnitude();
        // Returning target itself makes the arrival exact, without rounding left over from a
        // scaled step. The zero test also prevents a division by 0 below.
        if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
        return current + d * (maxDelta / std::sqrt(sq));
    }
    // Divides by the squared length, so onNormal may have any length: (2, 3, 0) onto (0, 2, 0) is
    // 6 / 4 of it, which gives (0, 3, 0).
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float sq = onNormal.SqrMagnitude();
        if (sq < Mathf::Epsilon) return zero;
        return onNormal * (Dot(v, onNormal) / sq);
    }
    // Removes the part along the normal. A normal too short for Project removes nothing, and v
    // comes back whole.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        return v - Project(v, planeNormal);
    }
    // n must have length 1, since the factor 2 mirrors the vector exactly only then.
    static Vector3 Reflect(Vector3 dir, Vector3 n) { return dir - n * (2.0f * Dot(n, dir)); }
    // Unsigned angle in degrees, 0 when either vector is (near) zero.
    static float Angle(Vector3 from, Vector3 to) {
        float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // The clamp keeps a cosine such as 1.0000001, a rounding result for parallel vectors, from
        // making acos return NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Unsigned angle times the sign of dot(axis, cross(from, to)).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        // Reversing axis flips the sign. From right to up about forward is +90, and about back it
        // is -90.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    // velocity is both read and written, so the caller must keep it between calls and pass the
    // same variable for the same motion.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Mathf::Infinity);
    // Turns the direction and blends the length separately, with t held to 0..1.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Changes both arguments in place. The normal keeps its direction and the tangent is bent to
    // fit it, so their order matters.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
inline constexpr Vector3 Vector3::zero{0, 0, 0};
inline constexpr Vector3 Vector3::one{1, 1, 1};
inline constexpr Vector3 Vector3::up{0, 1, 0};
inline constexpr Vector3 Vector3::down{0, -1, 0};
inline constexpr Vector3 Vector3::left{-1, 0, 0};
inline constexpr Vector3 Vector3::right{1, 0, 0};
inline constexpr Vector3 Vector3::forward{0, 0, 1};
inline constexpr Vector3 Vector3::back{0, 0, -1};

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Drops w without dividing by it, so a projected point needs its own division first.
    constexpr explicit operator Vector3() const { return {x, y, z}; }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr Vector4 operator+(Vector4 b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    constexpr Vector4 operator-(Vector4 b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // t is held to 0..1, as in the Lerp of the smaller vectors.
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
};

}  // namespace platform
