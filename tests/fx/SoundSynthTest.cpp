#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "vehicle/fx/SoundSynth.h"

using namespace Velk;

namespace {

constexpr double kPi = 3.14159265358979;

// Magnitude of one frequency over the samples (Goertzel, Hann window).
double Magnitude(const std::vector<float>& s, double hz) {
    const double w = 2 * kPi * hz / SoundSynth::kFrequency, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(n - 1));
        const double v = s[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
}

// The fundamental of a harmonic sound: the f0 whose first harmonics are
// strongest together (a product, so a sub-harmonic missing every other
// partial loses).
double Fundamental(const std::vector<float>& s, double from, double to) {
    double best = -1e300, bestF = 0;
    for (double f = from; f <= to; f += 0.5) {
        double score = 0;
        for (int k = 1; k <= 4; ++k) score += std::log(Magnitude(s, f * k) + 1e-9);
        if (score > best) best = score, bestF = f;
    }
    return bestF;
}

double Strongest(const std::vector<float>& s, double from, double to, double step) {
    double best = -1, bestF = 0;
    for (double f = from; f <= to; f += step)
        if (double m = Magnitude(s, f); m > best) best = m, bestF = f;
    return bestF;
}

std::vector<float> Head(const std::vector<float>& s, std::size_t n) { return {s.begin(), s.begin() + std::min(n, s.size())}; }

EngineSoundParams Clean(int cylinders, float rpm) {
    EngineSoundParams p;
    p.Cylinders = cylinders;
    p.Rpm = rpm;
    p.Jitter = 0.003f;
    p.CylinderSpread = 0.0f;
    p.Seconds = 0.5f;
    return p;
}

}  // namespace

TEST(SoundSynth, SameParametersMakeTheSameBytesAndTheSeedMatters) {
    EngineSoundParams e;
    e.Seconds = 0.5f;
    const auto a = SoundSynth::EngineSamples(e), b = SoundSynth::EngineSamples(e);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    e.Seed = 2;
    const auto c = SoundSynth::EngineSamples(e);
    ASSERT_EQ(a.size(), c.size());
    EXPECT_NE(0, std::memcmp(a.data(), c.data(), a.size() * sizeof(float)));

    ShapedSoundParams s;
    s.Seconds = 0.3f;
    s.CrackleRate = 300;
    s.CrackleGain = 1;
    s.Tones = {{900, 0, 0.5f, 0.1f}};
    const auto x = SoundSynth::ShapedSamples(s), y = SoundSynth::ShapedSamples(s);
    ASSERT_EQ(x.size(), y.size());
    EXPECT_EQ(0, std::memcmp(x.data(), y.data(), x.size() * sizeof(float)));
}

// The fundamental sits at the firing frequency: revs / 60 x cylinders / 2.
TEST(SoundSynth, EngineFundamentalIsTheFiringFrequency) {
    struct Case {
        int cylinders;
        float rpm;
        double hz;
    };
    for (Case c : {Case{4, 3000, 100}, Case{8, 3000, 200}, Case{6, 2600, 130}, Case{4, 1500, 50}, Case{1, 6000, 50}}) {
        SCOPED_TRACE(std::to_string(c.cylinders) + " cylinders at " + std::to_string(c.rpm));
        const auto p = Clean(c.cylinders, c.rpm);
        EXPECT_FLOAT_EQ(p.FiringFrequency(), static_cast<float>(c.hz));
        const double f0 = Fundamental(Head(SoundSynth::EngineSamples(p), 16384), c.hz * 0.4, c.hz * 1.8);
        EXPECT_NEAR(f0, c.hz, c.hz * 0.02);
    }
}

// A four and an eight at the same revs: the eight fires twice as often.
TEST(SoundSynth, FourCylinderAndV8Differ) {
    EngineSoundParams four = Clean(4, 3000), eight = Clean(8, 3000);
    eight.UnevenFiring = 0.15f;
    eight.CylinderSpread = 0.2f;
    const auto a = Head(SoundSynth::EngineSamples(four), 16384), b = Head(SoundSynth::EngineSamples(eight), 16384);
    EXPECT_NEAR(Fundamental(a, 40, 260), 100, 2);
    EXPECT_NEAR(Fundamental(b, 140, 260), 200, 4);
    // The eight's uneven firing puts energy at half its firing rate (the burble), the four has little there.
    const double eightSub = Magnitude(b, 100) / Magnitude(b, 200), fourSub = Magnitude(a, 50) / Magnitude(a, 100);
    EXPECT_GT(eightSub, 2 * fourSub);
}

TEST(SoundSynth, LoopsCloseWithoutAClick) {
    auto check = [](const std::vector<float>& s) {
        ASSERT_GT(s.size(), 100u);
        double step = 0;
        for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, double(std::fabs(s[i] - s[i - 1])));
        // Running from the last sample into the first is no bigger a jump than any inside.
        EXPECT_LE(std::fabs(s.front() - s.back()), step);
    };
    EngineSoundParams e;
    e.Seconds = 0.4f;
    check(SoundSynth::EngineSamples(e));
    ShapedSoundParams w;
    w.Loop = true;
    w.Seconds = 0.4f;
    w.LowPass = 1500;
    check(SoundSynth::ShapedSamples(w));
}

TEST(SoundSynth, ShapedToneAndSweepLandWhereTheyAreSet) {
    ShapedSoundParams squeal;
    squeal.Seconds = 0.4f;
    squeal.NoiseGain = 0.2f;
    squeal.FilterFrom = 1150;
    squeal.FilterQ = 10;
    squeal.Tones = {{1150, 0, 1, 0}, {2300, 0, 0.3f, 0}};
    EXPECT_NEAR(Strongest(SoundSynth::ShapedSamples(squeal), 200, 4000, 10), 1150, 15);

    // A one-shot decays: its last tenth is far quieter than its first.
    ShapedSoundParams hit;
    hit.Seconds = 0.5f;
    hit.Decay = 0.05f;
    const auto s = SoundSynth::ShapedSamples(hit);
    double head = 0, tail = 0;
    for (std::size_t i = 0; i < s.size() / 10; ++i) head += s[i] * s[i], tail += s[s.size() - 1 - i] * s[s.size() - 1 - i];
    EXPECT_LT(tail, head * 1e-3);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, hit.Gain, 1e-4);
}
