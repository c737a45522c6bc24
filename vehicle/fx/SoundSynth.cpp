#include "vehicle/fx/SoundSynth.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Velk {


namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(SoundSynth::kFrequency);

// Our own generator: the standard distributions differ between libraries,
// and a clip must come out the same everywhere.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {
        if (!s_) s_ = 1;
    }
    std::uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float Signed() { return Uniform() * 2.0f - 1.0f; }
    float Gauss() { return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0f) * 1.7320508f; }

private:
    std::uint32_t s_;
};

// Second-order filter, the usual cookbook forms.
class Biquad {
public:
    static Biquad BandPass(float freq, float q) {
        Biquad b;
        b.SetBandPass(freq, q);
        return b;
    }
    static Biquad LowPass(float freq, float q = 0.7071f) {
        Biquad b;
        const float w = Omega(freq), alpha = std::sin(w) / (2.0f * std::max(q, 0.05f)), c = std::cos(w);
        b.Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
        return b;
    }
    static Biquad HighPass(float freq, float q = 0.7071f) {
        Biquad b;
        const float w = Omega(freq), alpha = std::sin(w) / (2.0f * std::max(q, 0.05f)), c = std::cos(w);
        b.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
        return b;
    }
    void SetBandPass(float freq, float q) {
        const float w = Omega(freq), alpha = std::sin(w) / (2.0f * std::max(q, 0.05f)), c = std::cos(w);
        Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
    }
    float Process(float x) {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    static float Omega(float freq) { return 2.0f * kPi * std::clamp(freq, 5.0f, kRate * 0.45f) / kRate; }
    void Set(float b0, float b1, float b2, float a0, float a1, float a2) {
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = a1 / a0;
        a2_ = a2 / a0;
    }
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

std::size_t SamplesOf(float seconds) {
    return static_cast<std::size_t>(std::clamp(seconds, 0.01f, 30.0f) * kRate);
}

// Logarithmic sweep from a to b over t in [0, 1].
float Sweep(float a, float b, float t) {
    if (b <= 0.0f || a <= 0.0f) return a;
    return a * std::pow(b / a, t);
}

}  // namespace

float EngineSoundParams::FiringFrequency() const {
    return std::max(0.0f, Rpm) / 60.0f * static_cast<float>(std::max(1, Cylinders)) / 2.0f;
}

void SoundSynth::CloseLoop(std::vector<float>& s, std::size_t length) {
    if (length == 0 || length > s.size()) return;
    const std::size_t fade = std::min(s.size() - length, length);
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        s[i] = s[i] * w + s[length + i] * (1.0f - w);
    }
    s.resize(length);
}

void SoundSynth::Normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m < 1e-9f) return;
    const float k = std::clamp(peak, 0.0f, 1.0f) / m;
    for (float& v : s) v *= k;
}

std::size_t SoundSynth::EngineFrames(const EngineSoundParams& p) {
    const int cylinders = std::clamp(p.Cylinders, 1, 16);
    const float gap = kRate / std::max(1.0f, p.FiringFrequency());  // samples between firings
    // Whole engine cycles, so the loop closes on a cycle boundary.
    const float cycle = gap * static_cast<float>(cylinders);
    const std::size_t cycles = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(SamplesOf(p.Seconds) / cycle)));
    return static_cast<std::size_t>(std::lround(static_cast<float>(cycles) * cycle));
}

std::size_t SoundSynth::ShapedFrames(const ShapedSoundParams& p) { return SamplesOf(p.Seconds); }

std::vector<float> SoundSynth::EngineSamples(const EngineSoundParams& p) {
    const int cylinders = std::clamp(p.Cylinders, 1, 16);
    const float fire = std::max(1.0f, p.FiringFrequency());
    const float gap = kRate / fire;  // samples between firings
    const float load = std::clamp(p.Load, 0.0f, 1.0f);
    const std::size_t length = EngineFrames(p);
    const std::size_t fadeIn = std::min<std::size_t>(length, static_cast<std::size_t>(0.03f * kRate));
    const std::size_t total = length + fadeIn;
    Rng rng(p.Seed * 7919u + static_cast<std::uint32_t>(cylinders));

    std::vector<float> cylGain(static_cast<std::size_t>(cylinders));
    for (float& g : cylGain) g = 1.0f + p.CylinderSpread * rng.Signed();

    // The pulse train: one pressure pulse per firing, a raised cosine whose
    // width shrinks with load (harder combustion, brighter sound).
    std::vector<float> pulses(total, 0.0f);
    std::vector<float> envelope(total, 0.0f);
    const float width = std::max(8.0f, gap * (0.55f - 0.3f * load));
    for (std::size_t k = 0;; ++k) {
        const int c = static_cast<int>(k % static_cast<std::size_t>(cylinders));
        float at = static_cast<float>(k) * gap;
        if (c % 2 == 1) at += p.UnevenFiring * gap;
        at += p.Jitter * gap * rng.Gauss();
        if (at >= static_cast<float>(total)) break;
        const float a = cylGain[static_cast<std::size_t>(c)] * (1.0f + 0.06f * rng.Gauss());
        const int first = static_cast<int>(std::floor(at));
        for (int i = std::max(0, first); i < first + static_cast<int>(width) + 2 && i < static_cast<int>(total); ++i) {
            const float x = (static_cast<float>(i) - at) / width;
            if (x < 0.0f || x > 1.0f) continue;
            const float w = 0.5f - 0.5f * std::cos(2.0f * kPi * x);
            pulses[static_cast<std::size_t>(i)] += a * w;
        }
        // Combustion noise follows each firing and dies away before the next.
        for (int i = std::max(0, first); i < first + static_cast<int>(gap) && i < static_cast<int>(total); ++i) {
            const float x = (static_cast<float>(i) - at) / gap;
            if (x < 0.0f) continue;
            envelope[static_cast<std::size_t>(i)] = std::max(envelope[static_cast<std::size_t>(i)], a * std::exp(-x * 5.0f));
        }
    }

    Biquad pipe = Biquad::BandPass(p.ExhaustResonance, 2.5f);
    Biquad block = Biquad::BandPass(p.BodyResonance, 4.0f);
    Biquad body = Biquad::LowPass(std::max(fire * 3.0f, 120.0f));
    Biquad roar = Biquad::BandPass(900.0f + 1400.0f * load, 0.8f);
    Biquad dc = Biquad::HighPass(18.0f);
    Biquad air = Biquad::LowPass(6500.0f + 3000.0f * load);
    const float noiseShare = std::clamp(p.NoiseShare, 0.0f, 1.0f) * (0.35f + 0.65f * load);
    const float drive = std::max(0.1f, p.Drive);
    std::vector<float> out(total);
    for (std::size_t i = 0; i < total; ++i) {
        const float x = pulses[i];
        float tonal = body.Process(x) * 1.0f + pipe.Process(x) * 1.6f + block.Process(x) * (0.3f + 0.5f * load);
        const float noise = roar.Process(rng.Signed()) * envelope[i];
        float v = tonal * (1.0f - noiseShare) + noise * noiseShare * 3.0f;
        v = std::tanh(dc.Process(v) * drive);
        out[i] = air.Process(v);
    }
    CloseLoop(out, length);
    Normalize(out, p.Gain);
    return out;
}

std::vector<float> SoundSynth::ShapedSamples(const ShapedSoundParams& p) {
    const std::size_t length = SamplesOf(p.Seconds);
    const std::size_t extra = p.Loop ? std::min<std::size_t>(length, static_cast<std::size_t>(0.05f * kRate)) : 0;
    const std::size_t total = length + extra;
    Rng rng(p.Seed);
    std::vector<float> out(total, 0.0f);
    const float n = static_cast<float>(std::max<std::size_t>(1, length - 1));

    Biquad band = Biquad::BandPass(p.FilterFrom, p.FilterQ);
    Biquad lowPass = Biquad::LowPass(p.LowPass > 0.0f ? p.LowPass : 20000.0f);
    Biquad crackleRing = Biquad::BandPass(p.CrackleTone, 3.0f);
    Biquad thump = Biquad::LowPass(std::max(20.0f, p.PulseTone * 1.5f), 1.2f);
    std::vector<float> phases(p.Tones.size(), 0.0f);
    float wobble = 0.0f, wobbleTarget = 0.0f;
    float crackleEnv = 0.0f, crackleSign = 1.0f;
    float pulsePhase = 0.0f, pulseEnv = 0.0f;
    float flutterPhase = 0.0f;
    for (std::size_t i = 0; i < total; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = std::min(1.0f, static_cast<float>(i) / n);
        float v = 0.0f;
        if (p.NoiseGain > 0.0f) {
            if ((i & 31) == 0) band.SetBandPass(Sweep(p.FilterFrom, p.FilterTo, u), p.FilterQ);
            v += band.Process(rng.Signed()) * p.NoiseGain;
        }
        if (p.CrackleRate > 0.0f) {
            if (rng.Uniform() < p.CrackleRate / kRate) {
                crackleEnv = 0.5f + 0.5f * rng.Uniform();
                crackleSign = rng.Signed() < 0 ? -1.0f : 1.0f;
            }
            v += crackleRing.Process(crackleSign * crackleEnv) * p.CrackleGain;
            crackleEnv *= std::exp(-1.0f / (std::max(p.CrackleDecay, 1e-4f) * kRate));
        }
        if (!p.Tones.empty()) {
            if ((i % 480) == 0) wobbleTarget = rng.Signed();
            wobble += (wobbleTarget - wobble) * 0.0005f;
            for (std::size_t k = 0; k < p.Tones.size(); ++k) {
                const TonePartial& tp = p.Tones[k];
                const float f = Sweep(tp.Freq, tp.FreqTo, u) * (1.0f + p.ToneWobble * wobble);
                phases[k] += 2.0f * kPi * f / kRate;
                if (phases[k] > 2.0f * kPi) phases[k] -= 2.0f * kPi;
                const float env = tp.Decay > 0.0f ? std::exp(-t / tp.Decay) : 1.0f;
                v += std::sin(phases[k]) * tp.Gain * env;
            }
        }
        if (p.PulseFrom > 0.0f && p.PulseGain > 0.0f) {
            pulsePhase += Sweep(p.PulseFrom, p.PulseTo, u) / kRate;
            if (pulsePhase >= 1.0f) {
                pulsePhase -= 1.0f;
                pulseEnv = 1.0f + 0.15f * rng.Signed();
            }
            v += thump.Process(pulseEnv * rng.Signed() * 0.3f + pulseEnv) * p.PulseGain;
            pulseEnv *= std::exp(-1.0f / (std::max(p.PulseDecay, 1e-4f) * kRate));
        }
        if (p.WobbleRate > 0.0f) {
            flutterPhase += p.WobbleRate / kRate;
            if (flutterPhase > 1.0f) flutterPhase -= 1.0f;
            v *= 1.0f - p.WobbleDepth * (0.5f + 0.5f * std::sin(2.0f * kPi * flutterPhase));
        }
        float env = 1.0f;
        if (!p.Loop) {
            if (p.Attack > 0.0f) env *= std::min(1.0f, t / p.Attack);
            if (p.Decay > 0.0f) env *= std::exp(-t / p.Decay);
            const float left = static_cast<float>(length) / kRate - t;
            if (p.Release > 0.0f) env *= std::clamp(left / p.Release, 0.0f, 1.0f);
        }
        out[i] = lowPass.Process(v) * env;
    }
    if (p.Loop) CloseLoop(out, length);
    Normalize(out, p.Gain);
    return out;
}

namespace {

struct MakeStats {
    int clips = 0;
    double seconds = 0.0;
};
MakeStats& Made() {
    static MakeStats m;
    return m;
}

template <typename Make>
std::vector<float> Counted(Make make) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<float> s = make();
    Made().seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++Made().clips;
    return s;
}

}  // namespace

// Deferred: the samples are made when a device first plays the clip, never
// for a silent run or a car that is parked out of the way.
std::shared_ptr<platform::AudioClip> SoundSynth::EngineLoop(const std::string& name, const EngineSoundParams& p) {
    return platform::AudioClip::CreateDeferred(name, 1, kFrequency, static_cast<int>(EngineFrames(p)),
                                               [p] { return Counted([&] { return EngineSamples(p); }); });
}

std::shared_ptr<platform::AudioClip> SoundSynth::Shaped(const std::string& name, const ShapedSoundParams& p) {
    return platform::AudioClip::CreateDeferred(name, 1, kFrequency, static_cast<int>(ShapedFrames(p)),
                                               [p] { return Counted([&] { return ShapedSamples(p); }); });
}

int SoundSynth::ClipsMade() { return Made().clips; }
double SoundSynth::SecondsMaking() { return Made().seconds; }

}  // namespace Velk
