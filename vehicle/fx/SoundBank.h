#pragma once
// The sounds of the cars, made from content/sound/: effects.json (tyres,
// impacts, scrapes, glass, wind, turbo, back-fire...) and one file per car
// type with its engine. Clips are made once per process and shared.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/LayerMask.h"
#include "platform/storage/Json.h"
#include "vehicle/fx/SoundSynth.h"
#include "vehicle/ground/GroundType.h"

namespace Velk {

using ClipPtr = std::shared_ptr<platform::AudioClip>;

// A sound for hits on the masked layers with a strength in [min, max).
struct ColissionEvent {
    ClipPtr AudioClip;
    platform::LayerMask CollisionMask;
    float MinMagnitudeCollision = 0.0f;
    float MaxMagnitudeCollision = 0.0f;  // may be infinite
};

struct GroundSoundData {
    GroundType Type = GroundType::Default;
    ClipPtr Idle, Slip;
};

struct EngineLoopData {
    float Load = 0.5f;
    float NoiseShare = 0.15f;
};

struct CarSoundSet {
    // Any vehicle.
    ClipPtr LowKnock, MediumKnock, HighKnock;
    std::vector<GroundSoundData> Grounds;
    ClipPtr DefaultCollision;
    std::vector<ColissionEvent> CollisionEvents;
    float DefaultMagnitudeDivider = 20.0f;
    ClipPtr DefaultFriction;
    std::vector<ColissionEvent> FrictionEvents;
    ClipPtr EasyShards, MediumShards, HardShards;
    // Cars.
    std::vector<ClipPtr> EngineLoops;  // low to high
    float MinEnginePitch = 0.5f, MaxEnginePitch = 1.5f;
    ClipPtr Start, Stop, Turbo, BlowOff, Boost, Wind;
    std::vector<ClipPtr> BackFires;
    float MaxTurboVolume = 0.5f, MaxBlowOffVolume = 0.5f;
    float WindSoundStartSpeed = 20.0f, WindSoundMaxSpeed = 100.0f;
};

class SoundBank {
public:
    // The set for a car type (made on first use and kept); a car type without
    // its own file gets the effects only, with errors logged for bad files.
    static std::shared_ptr<const CarSoundSet> ForCar(std::string_view carType);

    // One clip of the effects file's "Clips" by name (made once and kept);
    // null, with one error logged, for a name the file does not hold.
    static ClipPtr EffectClip(const std::string& name);

    // Checks an effects file without making its clips; errors logged.
    static bool CheckEffects(const platform::JsonValue& json, const std::string& source,
                             std::vector<std::string>* errors = nullptr);
    // Readers, public for the tests.
    static bool ReadShaped(const platform::JsonValue& json, const std::string& source, ShapedSoundParams& out,
                           std::vector<std::string>* errors = nullptr);
    static bool ReadEngine(const platform::JsonValue& json, const std::string& source, EngineSoundParams& base,
                           std::vector<EngineLoopData>& loops, float& minPitch, float& maxPitch,
                           std::vector<std::string>* errors = nullptr);
    // Seconds spent making clips' samples so far, and how many (made on first play).
    static double SecondsSpentMaking();
    static int ClipsMade();
};

}  // namespace Velk
