/*
 * Provides a two-float value type with its arithmetic, length, interpolation and angle helpers
 * defined inline. Plain operators return new values, while the compound ones and Normalize change
 * the object in place. The length helpers build on SqrMagnitude and the angle helpers return
 * degrees. The constants are only declared inside the struct and are defined below it, because the
 * type is incomplete until its closing brace.
 */
#pragma once
#include "platform/core/Mathf.h"

namespace platform {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static const Vector2 zero, one, up, down, left, right;

    // Index 0 is x and every other index is y.
    float operator[](int i) const { return i == 0 ? x : y; }
    float& operator[](int i) { return i == 0 ? x : y; }

    constexpr Vector2 operator+(Vector2 b) const { return {x + b.x, y + b.y}; }
    constexpr Vector2 operator-(Vector2 b) const { return {x - b.x, y - b.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 b) { x += b.x; y += b.y; return *this; }
    Vector2& operator-=(Vector2 b) { x -= b.x; y -= b.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Approximate equality, as the engine's vectors compare.
    bool operator==(Vector2 b) const { return (*this - b).SqrMagnitude() < 1e-10f; }
    // Shares the tolerance of ==, so vectors closer than about 1e-5 do not count as different.
    bool operator!=(Vector2 b) const { return !(*this == b); }

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // A length of 1e-5 or less gives zero, because dividing by it would only magnify rounding
    // noise.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : zero;
    }
    void Normalize() { *this = Normalized(); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sq = v.SqrMagnitude();
        // Comparing squares avoids the root for short vectors. (3, 4) limited to 2.5 has 25 > 6.25
        // and is scaled by 2.5 / 5 to (1.5, 2).
        return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
        Vector2 d = target - current;
        float sq = d.SqrMagnitude();
        // The zero test keeps the division below away from 0. A negative maxDelta skips the
        // arrival test and moves away from the target.
        if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
        return current + d * (maxDelta / std::sqrt(sq));
    }
    // Unsigned angle in degrees, 0 when either vector is (near) zero.
    static float Angle(Vector2 from, Vector2 to) {
        float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine just past 1, where acos would return NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Counter-clockwise positive.
    static float SignedAngle(Vector2 from, Vector2 to) {
        float s = Mathf::Sign(from.x * to.y - from.y * to.x);
        return Angle(from, to) * s;
    }
    // A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // Expects n to have length 1. (1, -1) against (0, 1) has dot -1 and gives (1, 1).
    static Vector2 Reflect(Vector2 dir, Vector2 n) { return dir - n * (2.0f * Dot(n, dir)); }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};

}  // namespace platform
