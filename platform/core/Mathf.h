/*
 * Stateless scalar arithmetic for clamping, interpolation, wrapping, easing and rounding, with
 * fixed results for cases such as zero lengths and empty ranges. The helpers build on one another:
 * Repeat carries the angle functions, and SmoothDamp does the work of its angle version. The
 * damping functions need the caller to keep the velocity and pass it back on the next call.
 */
#pragma once
// Scalar helpers shared by every system. Angles are in degrees.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive denormal: the floor of Approximately's tolerance.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float v) { return std::fabs(v); }
    // Zero counts as positive, so the result is never 0.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Sqrt(float v) { return std::sqrt(v); }
    // Sin and Cos take radians; multiply degrees by Deg2Rad first.
    static float Sin(float r) { return std::sin(r); }
    static float Cos(float r) { return std::cos(r); }
    static float Pow(float a, float b) { return std::pow(a, b); }
    static bool IsFinite(float v) { return std::isfinite(v); }

    // NaN never wins: Min/Max return the other operand, Clamp returns min.
    static float Min(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : (a < b ? a : b)); }
    static float Max(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : (a > b ? a : b)); }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static float Clamp(float v, float lo, float hi) {
        if (std::isnan(v)) return lo;
        if (v < lo) return lo;
        if (v > hi) return hi;
        return v;
    }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 for an empty range instead of a division by zero.
    static float InverseLerp(float a, float b, float v) {
        if (a == b) return 0.0f;
        // Descending ranges work too: a = 10, b = 0, v = 4 gives -6 / -10 = 0.6.
        return Clamp01((v - a) / (b - a));
    }
    static float LerpAngle(float a, float b, float t) {
        // Goes the short way round: from 350 to 10 the difference -340 wraps to 20, so t = 0.5
        // gives 360. The result is not wrapped back.
        float d = Repeat(b - a, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return a + d * Clamp01(t);
    }

    static bool Approximately(float a, float b) {
        // The tolerance is relative: near 1000, differences below about 0.001 pass. The floor lets
        // two zeros compare equal under the strict <.
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        if (-maxDelta < d && d < maxDelta) return target;
        return MoveTowards(current, current + d, maxDelta);
    }

    // Wraps t into [0, length); 0 for a zero length.
    static float Repeat(float t, float length) {
        if (length == 0.0f) return 0.0f;
        // floor rounds towards negative infinity, so negative input wraps upwards: -30 with length
        // 360 gives 330.
        float r = Clamp(t - std::floor(t / length) * length, 0.0f, length);
        // A tiny negative t rounds up to exactly length, which is 0 again.
        return (length > 0.0f && r >= length) ? 0.0f : r;
    }
    static float PingPong(float t, float length) {
        if (length == 0.0f) return 0.0f;
        // A triangle wave with period 2 * length: for length 3, t = 4 gives 3 - |4 - 3| = 2.
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // Shortest signed difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }

    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    // Critically damped spring (Game Programming Gems 4, 1.10).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Infinity) {
        smoothTime = Max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        // Approximates exp(-x) and stays below 1 for positive x, so a long frame still decays
        // towards the target.
        float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float original = target;
        float maxChange = maxSpeed * smoothTime;
        // Caps the distance covered, and so the speed. The target moves with it, which is why
        // original is kept for the overshoot test.
        change = Clamp(change, -maxChange, maxChange);
        target = current - change;
        float temp = (velocity + omega * change) * deltaTime;
        velocity = (velocity - omega * temp) * e;
        float out = target + (change + temp) * e;
        // Equal signs mean the step reached or crossed the target, so it snaps there and the
        // velocity becomes 0. The deltaTime guard avoids 0 / 0.
        if ((original - current > 0.0f) == (out > original)) {
            out = original;
            velocity = deltaTime > 0.0f ? (out - original) / deltaTime : 0.0f;
        }
        return out;
    }
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime, float maxSpeed = Infinity) {
        // Restates the target within half a turn of current: from 350, a target of 10 becomes 370.
        target = current + DeltaAngle(current, target);
        return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
    }

    // Half to even, as the speed read-out needs. NaN and out-of-range go to 0 / the limits.
    static float Round(float v) { return std::nearbyint(v); }
    static int RoundToInt(float v) { return SaturateToInt(std::nearbyint(v)); }
    static int FloorToInt(float v) { return SaturateToInt(std::floor(v)); }
    static int CeilToInt(float v) { return SaturateToInt(std::ceil(v)); }
    static int SaturateToInt(float v) {
        if (std::isnan(v)) return 0;
        // As a float this limit is 2147483648, so >= stops the values whose cast to int would be
        // undefined.
        if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
        if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }

    static float PerlinNoise(float x, float y);  // Noise.cpp, in [0, 1]
};

}  // namespace platform
