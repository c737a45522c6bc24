#pragma once
// The game makes its own sounds: engine loops from the firing of the car's
// cylinders, and every other effect from shaped noise, tones and pulses
// through resonant filters. Same parameters, same samples, on every run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"

namespace Velk {

// One engine loop: the firing pulses of a four-stroke engine at `Rpm`.
struct EngineSoundParams {
    int Cylinders = 4;
    float Rpm = 3000.0f;            // revs the loop is made at; pitch 1 plays it there
    float Load = 0.5f;              // 0..1: sharper pulses, more combustion noise
    float NoiseShare = 0.15f;       // share of noise at full load
    float Jitter = 0.01f;           // cycle-to-cycle timing spread, share of a firing gap
    float CylinderSpread = 0.12f;   // fixed loudness differences between cylinders
    float UnevenFiring = 0.0f;      // share of a firing gap the odd firings are late (a burble)
    float ExhaustResonance = 180.0f;  // Hz, the pipe's main resonance
    float BodyResonance = 520.0f;     // Hz, the block and intake
    float Drive = 1.6f;             // soft saturation
    float Seconds = 2.0f;
    float Gain = 0.7f;              // peak of the finished loop
    std::uint32_t Seed = 1;

    // Firing pulses per second at `Rpm`: every cylinder fires once in two revolutions.
    float FiringFrequency() const;
};

struct TonePartial {
    float Freq = 440.0f, FreqTo = 0.0f;  // Hz; FreqTo 0 keeps Freq
    float Gain = 1.0f;
    float Decay = 0.0f;                  // s (exponential); 0 sustains
};

// Any other effect: noise through a swept band-pass, crackle, tones, periodic thumps.
struct ShapedSoundParams {
    float Seconds = 1.0f;
    bool Loop = false;
    std::uint32_t Seed = 1;
    float Attack = 0.002f;   // s
    float Decay = 0.0f;      // s, exponential envelope; 0 sustains
    float Release = 0.02f;   // s, fade at the end of a one-shot
    float NoiseGain = 1.0f;
    float FilterFrom = 1000.0f, FilterTo = 0.0f;  // band-pass centre, Hz (FilterTo 0 keeps it)
    float FilterQ = 0.7f;
    float LowPass = 0.0f;    // Hz after everything; 0 none
    float CrackleRate = 0.0f;   // random clicks per second
    float CrackleGain = 0.0f;
    float CrackleDecay = 0.002f;  // s
    float CrackleTone = 2500.0f;  // Hz of each click's ring
    std::vector<TonePartial> Tones;
    float ToneWobble = 0.0f;      // random slow pitch wobble of the tones, share
    float PulseFrom = 0.0f, PulseTo = 0.0f;  // thumps per second (swept), 0 none
    float PulseGain = 0.0f;
    float PulseDecay = 0.02f;     // s
    float PulseTone = 90.0f;      // Hz of a thump
    float WobbleRate = 0.0f, WobbleDepth = 0.0f;  // amplitude flutter
    float Gain = 0.8f;            // peak of the finished clip
};

class SoundSynth {
public:
    static constexpr int kFrequency = 48000;

    static std::vector<float> EngineSamples(const EngineSoundParams& p);
    static std::vector<float> ShapedSamples(const ShapedSoundParams& p);
    // Frames the samples above will have (known without making them).
    static std::size_t EngineFrames(const EngineSoundParams& p);
    static std::size_t ShapedFrames(const ShapedSoundParams& p);
    // Clips whose samples are made on first use (when a device plays them).
    static std::shared_ptr<platform::AudioClip> EngineLoop(const std::string& name, const EngineSoundParams& p);
    static std::shared_ptr<platform::AudioClip> Shaped(const std::string& name, const ShapedSoundParams& p);
    // Clips whose samples have been made so far, and the time spent on them.
    static int ClipsMade();
    static double SecondsMaking();

    // Makes a loop seamless: the tail of `extra` samples beyond `length` is
    // cross-faded into the head, so the last sample runs into the first.
    static void CloseLoop(std::vector<float>& samples, std::size_t length);
    // Scales to the given peak (silence stays silence).
    static void Normalize(std::vector<float>& samples, float peak);
};

}  // namespace Velk
