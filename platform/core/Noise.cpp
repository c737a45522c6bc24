// 2D gradient noise on a 256-cell periodic lattice, quintic fade (smooth
// second derivative), eight unit gradients. Zero at lattice points, so the
// output there is exactly 0.5.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/Mathf.h"

namespace platform {

namespace {

constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    // Fixed-seed shuffle: the noise field never changes between builds or runs.
    std::uint32_t s = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        int j = static_cast<int>(s % static_cast<std::uint32_t>(i + 1));
        std::uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<std::uint8_t, 512> out{};
    for (int i = 0; i < 512; ++i) out[i] = p[i & 255];
    return out;
}

constexpr std::array<std::uint8_t, 512> kPerm = MakePermutation();

constexpr double kDiag = 0.70710678118654752;
constexpr double kGradX[8] = {1, kDiag, 0, -kDiag, -1, -kDiag, 0, kDiag};
constexpr double kGradY[8] = {0, kDiag, 1, kDiag, 0, -kDiag, -1, -kDiag};

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Corner(int hash, double dx, double dy) { return kGradX[hash & 7] * dx + kGradY[hash & 7] * dy; }

// Wraps into [0, 256) exactly enough that the period is seamless, and keeps
// huge inputs away from an out-of-range float-to-int conversion.
void Split(float v, int& cell, double& frac) {
    double d = static_cast<double>(v);
    d -= 256.0 * std::floor(d / 256.0);
    double f = std::floor(d);
    cell = static_cast<int>(f) & 255;
    frac = d - f;
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    int xi, yi;
    double fx, fy;
    Split(x, xi, fx);
    Split(y, yi, fy);
    int aa = kPerm[kPerm[xi] + yi];
    int ab = kPerm[kPerm[xi] + yi + 1];
    int ba = kPerm[kPerm[xi + 1] + yi];
    int bb = kPerm[kPerm[xi + 1] + yi + 1];
    double u = Fade(fx), v = Fade(fy);
    double x0 = Corner(aa, fx, fy) + u * (Corner(ba, fx - 1, fy) - Corner(aa, fx, fy));
    double x1 = Corner(ab, fx, fy - 1) + u * (Corner(bb, fx - 1, fy - 1) - Corner(ab, fx, fy - 1));
    double n = x0 + v * (x1 - x0);
    // Unit gradients bound |n| by sqrt(1/2); stretch that to fill [0, 1].
    double out = 0.5 + n * (0.5 / kDiag);
    return static_cast<float>(std::clamp(out, 0.0, 1.0));
}

}  // namespace platform
