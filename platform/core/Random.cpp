#include "platform/core/Random.h"

#include <cmath>

namespace platform {

namespace {
// Advances x through the reference, so successive calls on the same variable give different words.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

void RandomGenerator::InitState(std::uint32_t seed) {
    seed_ = seed;
    // Spread the seed over all 128 bits so nearby seeds give unrelated sequences.
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    state_ = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
              static_cast<std::uint32_t>(b >> 32)};
    if (state_ == RandomState{}) state_.s0 = 1;
}

void RandomGenerator::SetState(RandomState s) {
    if (s == RandomState{}) {
        InitState(kDefaultSeed);
        return;
    }
    state_ = s;
}

std::uint32_t RandomGenerator::NextUInt() {
    // The oldest word, s0, is mixed with the newest, s3; the others move down one place.
    std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ (t ^ (t >> 8));
    return state_.s3;
}

float RandomGenerator::Value() {
    // 23 bits over 2^23 - 1 steps: exact floats, 0 and 1 both reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and cannot round
// up to 1.
float RandomGenerator::Value01() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

float RandomGenerator::Range(float a, float b) {
    // Working in double keeps b - a from overflowing for large floats of opposite sign; the clamp
    // removes any overshoot from rounding back to float.
    double v = static_cast<double>(a) + (static_cast<double>(b) - a) * Value();
    float lo = Mathf::Min(a, b), hi = Mathf::Max(a, b);
    return Mathf::Clamp(static_cast<float>(v), lo, hi);
}

std::uint32_t RandomGenerator::Bounded(std::uint32_t span) {
    // Multiply-shift with rejection of the short final bucket.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span: for a span of 6 it is 4, so products whose low word is 0 to 3 are
        // redrawn. As the threshold is below span, the outer test usually avoids the modulo.
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int RandomGenerator::Range(int min, int max) {
    // Returns without drawing, so the sequence does not advance, unlike the float overload with
    // equal ends.
    if (min == max) return min;
    if (min < max) {
        // The 64-bit subtraction holds the full int range, whose span would overflow an int.
        auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + Bounded(span));
    }
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    // Range(5, 2) has a span of 3 and gives 5, 4 or 3.
    return static_cast<int>(static_cast<std::int64_t>(min) - Bounded(span));
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Equal slices of z cover equal areas of a sphere, so a uniform z does not crowd the poles.
    double z = 2.0 * Value() - 1.0;
    double phi = kTwoPi * Value01();
    double r = std::sqrt(std::fmax(0.0, 1.0 - z * z));
    return {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)), static_cast<float>(z)};
}

Vector3 RandomGenerator::InsideUnitSphere() {
    Vector3 dir = OnUnitSphere();
    // Volume grows with the cube of the radius, so a draw of 0.125 maps to radius 0.5.
    return dir * std::cbrt(Value());
}

Vector2 RandomGenerator::InsideUnitCircle() {
    double phi = kTwoPi * Value01();
    // Area grows with the square of the radius, so a draw of 0.25 maps to radius 0.5.
    double r = std::sqrt(static_cast<double>(Value()));
    return {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi))};
}

Quaternion RandomGenerator::RotationUniform() {
    double u1 = Value(), u2 = kTwoPi * Value01(), u3 = kTwoPi * Value01();
    // The squares of a and b add up to 1, so the result is already unit length apart from
    // rounding.
    double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
    return Quaternion(static_cast<float>(a * std::sin(u2)), static_cast<float>(a * std::cos(u2)),
                      static_cast<float>(b * std::sin(u3)), static_cast<float>(b * std::cos(u3)))
        .Normalized();
}

Color RandomGenerator::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                                float valueMin, float valueMax, float alphaMin, float alphaMax) {
    float h = Range(hueMin, hueMax);
    float s = Range(saturationMin, saturationMax);
    float v = Range(valueMin, valueMax);
    Color c = Color::HSVToRGB(h, s, v, true);
    // Alpha is drawn even when its two ends are equal, so the default range still uses up a
    // number.
    c.a = Range(alphaMin, alphaMax);
    return c;
}

RandomGenerator& Random::Global() {
    // Built on the first call, so it is ready even for code running during static initialisation.
    static RandomGenerator generator;
    return generator;
}

}  // namespace platform
