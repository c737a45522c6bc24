/*
 * Computes eased progress from linear progress, and looks eases up by name. Evaluate clamps its
 * input and picks a formula. Elastic and bounce are written once in their Out form: the In form is
 * its mirror, 1 - f(1 - t), and the InOut form joins two half-size copies at t = 0.5.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <iterator>

#include "platform/core/Mathf.h"

namespace platform {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas with shifted vertices. Because n equals d * d, the pieces meet at exactly 1: at t
// = 2 / d the third gives 0.25 * 0.25 + 0.9375 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // The ends are pinned because the formula misses 1 slightly: at t = 1 it gives about 1.0005.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    constexpr float c = 2.0f * Mathf::PI / 3.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
}

// Must stay in the order of the Ease enumerators, since TryParseEase casts the index straight to
// the enum.
constexpr std::string_view kNames[] = {
    "Linear",    "InQuad",     "OutQuad",      "InOutQuad", "InCubic",    "OutCubic",    "InOutCubic",
    "InSine",    "OutSine",    "InOutSine",    "InBack",    "OutBack",    "InOutBack",   "InElastic",
    "OutElastic", "InOutElastic", "InBounce",  "OutBounce", "InOutBounce",
};
}  // namespace

float Evaluate(Ease ease, float t) {
    // Answers NaN here so that it does not spread through the formulas into the animated value.
    if (std::isnan(t)) return 0.0f;
    t = Mathf::Clamp01(t);
    constexpr float pi = Mathf::PI;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
        case Ease::InSine: return 1.0f - std::cos(t * pi * 0.5f);
        case Ease::OutSine: return std::sin(t * pi * 0.5f);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1.0f) * 0.5f;
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, so t = 0 gives 1 - 2.70158 + 1.70158 = 0.
            float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
        }
        case Ease::InElastic: return 1.0f - OutElastic(1.0f - t);
        case Ease::OutElastic: return OutElastic(t);
        case Ease::InOutElastic:
            return t < 0.5f ? (1.0f - OutElastic(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutElastic(2.0f * t - 1.0f)) * 0.5f;
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25 the first half uses OutBounce(0.5) = 0.765625 and yields about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enumerators, which then behaves as linear.
    return t;
}

// The match is exact, including case; out is untouched when nothing matches.
bool TryParseEase(std::string_view name, Ease& out) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace platform
