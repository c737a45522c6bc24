#pragma once
// What a car adds to a vehicle's sound: the engine from up to three loops
// pitched by the revs and cross-faded by rev range, start and stop, turbo
// whistle and blow-off, boost, back-fire pops, and wind at speed.
#include "platform/core/Random.h"
#include "vehicle/fx/VehicleSFX.h"

namespace Velk {

class CarController;

class CarSFX : public VehicleSFX {
public:
    platform::Ref<platform::AudioSource> EngineSourceRef;
    ClipPtr StartEngineClip, StopEngineClip;
    ClipPtr LowEngineClip, MediumEngineClip, HighEngineClip;
    float MinEnginePitch = 0.5f, MaxEnginePitch = 1.5f;
    platform::Ref<platform::AudioSource> TurboSource;
    ClipPtr TurboBlowOffClip;
    float MaxBlowOffVolume = 0.5f;
    float MinTimeBetweenBlowOffSounds = 1.0f;
    float MaxTurboVolume = 0.5f;
    float MinTurboPith = 0.5f, MaxTurboPith = 1.5f;
    platform::Ref<platform::AudioSource> BoostSource;
    std::vector<ClipPtr> BackFireClips;
    platform::Ref<platform::AudioSource> SpeedWindSource;
    float WindSoundStartSpeed = 20.0f, WindSoundMaxSpeed = 100.0f;
    float WindSoundStartPitch = 0.4f, WindSoundMaxPitch = 1.5f;
    // A stopped engine's source is silent below this share of the idle pitch.
    static constexpr float kStoppedPitchShare = 0.1f;
    // Engine volume of a car that is not the player's.
    float OtherCarVolume = 0.5f;
    // Engine volume with the throttle shut (full volume at full throttle).
    float CoastVolume = 0.55f;

    CarController* Car() const { return car_.Get(); }
    const std::vector<platform::Ref<platform::AudioSource>>& EngineSources() const { return engineSources_; }
    const std::vector<float>& EngineSourcesRanges() const { return ranges_; }

    // Takes the vehicle's and the car's clips and settings of a sound set.
    void ApplyCar(const CarSoundSet& set);

    void Start() override;

    // Top of each loop's rev range: [0.3, 0.6, 1], [0.3, 1] or [1].
    static std::vector<float> RangesFor(std::size_t loops);
    // Volume of loop i at rev share r (0 idle, 1 maximum).
    static float LoopVolume(float r, std::size_t i, const std::vector<float>& ranges);
    // Every loop's volume at r, scaled so their powers sum to one.
    static std::vector<float> LoopVolumes(float r, std::size_t loops, const std::vector<float>& ranges);
    // Engine volume for a throttle position 0..1.
    static float ThrottleLevel(float throttle, float coastVolume);
    // The shared pitch at rev share r.
    static float EnginePitch(float r, float minPitch, float maxPitch) { return minPitch + (maxPitch - minPitch) * r; }
    // Wind loudness at a speed, 0..1.
    static float WindAmount(float speed, float startSpeed, float maxSpeed);

private:
    void EngineStep();
    void TurboStep();
    void BoostStep();
    void WindStep();
    void SetUpEngineSources();
    float RevShare() const;

    platform::Ref<CarController> car_;
    std::vector<platform::Ref<platform::AudioSource>> engineSources_;
    std::vector<float> ranges_{1.0f};
    double LastBlowOffTime = -1e9;
    float throttle_ = 0.0f;
    // Its own numbers, so sound never shifts the game's random sequence.
    platform::RandomGenerator rng_{0xB4CF1Au};
};

}  // namespace Velk
