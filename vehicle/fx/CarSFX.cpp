#include "vehicle/fx/CarSFX.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/fx/SoundHelpers.h"

namespace Velk {

using platform::Format;

using platform::AudioSource;
using platform::Time;

using SoundHelpers::Clamp01;
using SoundHelpers::Usable;

namespace {
void Sound(AudioSource& s, bool on) {
    if (on && !s.IsPlaying()) s.Play();
    if (!on && s.IsPlaying()) s.Stop();
}
}  // namespace

void CarSFX::ApplyCar(const CarSoundSet& s) {
    Apply(s);
    LowEngineClip = s.EngineLoops.size() > 0 ? s.EngineLoops[0] : nullptr;
    MediumEngineClip = s.EngineLoops.size() > 2 ? s.EngineLoops[1] : nullptr;
    HighEngineClip = s.EngineLoops.size() > 2 ? s.EngineLoops[2] : s.EngineLoops.size() > 1 ? s.EngineLoops[1] : nullptr;
    MinEnginePitch = s.MinEnginePitch;
    MaxEnginePitch = s.MaxEnginePitch;
    StartEngineClip = s.Start;
    StopEngineClip = s.Stop;
    TurboBlowOffClip = s.BlowOff;
    MaxTurboVolume = s.MaxTurboVolume;
    MaxBlowOffVolume = s.MaxBlowOffVolume;
    BackFireClips = s.BackFires;
    WindSoundStartSpeed = s.WindSoundStartSpeed;
    WindSoundMaxSpeed = s.WindSoundMaxSpeed;
}

std::vector<float> CarSFX::RangesFor(std::size_t loops) {
    if (loops >= 3) return {0.3f, 0.6f, 1.0f};
    if (loops == 2) return {0.3f, 1.0f};
    return {1.0f};
}

float CarSFX::LoopVolume(float r, std::size_t i, const std::vector<float>& ranges) {
    if (i >= ranges.size()) return 0.0f;
    if (i > 0 && r < ranges[i - 1]) return Clamp01((r - ranges[i - 1] + 0.2f) / 0.2f);
    if (r > ranges[i]) return Clamp01(1.0f - (r - ranges[i]) / 0.3f);
    return 1.0f;
}

std::vector<float> CarSFX::LoopVolumes(float r, std::size_t loops, const std::vector<float>& ranges) {
    std::vector<float> v(loops, 0.0f);
    float power = 0.0f;
    for (std::size_t i = 0; i < loops; ++i) {
        v[i] = LoopVolume(r, i, ranges);
        power += v[i] * v[i];
    }
    // The loops are made from different seeds, so their waves drift apart:
    // what adds up is their power, not their amplitude. Scaled to a power of
    // one, the cross-fade neither dips nor swells between loops.
    if (power > 0.0f)
        for (float& x : v) x /= std::sqrt(power);
    return v;
}

float CarSFX::ThrottleLevel(float throttle, float coastVolume) {
    const float c = Clamp01(coastVolume);
    return c + (1.0f - c) * Clamp01(throttle);
}

float CarSFX::WindAmount(float speed, float startSpeed, float maxSpeed) {
    if (startSpeed == maxSpeed) return 0.0f;
    return Clamp01((speed - startSpeed) / (maxSpeed - startSpeed));
}

void CarSFX::Start() {
    VehicleSFX::Start();
    if (!Started()) return;
    car_ = dynamic_cast<CarController*>(Vehicle());
    if (!car_) {
        platform::Log::Error(Format("[{0}] CarSFX without CarController in parent", Name()));
        SetEnabled(false);
        return;
    }
    CarController& car = *car_;
    if (BoostSource) {
        if (!car.Engine.EnableBoost || !Usable(BoostSource)) BoostSource->Stop();
        else AddUpdateStep([this] { BoostStep(); });
    }
    if (TurboSource) {
        if (!car.Engine.EnableTurbo || !Usable(TurboSource)) TurboSource->Stop();
        else AddUpdateStep([this] { TurboStep(); });
    }
    car.BackFireAction.Subscribe(*this, [this] {
        if (BackFireClips.empty()) return;
        const int i = rng_.Range(0, static_cast<int>(BackFireClips.size()));
        PlayOneShot(BackFireClips[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(BackFireClips.size()) - 1))], 1.0f);
    });
    car.OnStartEngineAction.Subscribe(*this, [this](float) { PlayOneShot(StartEngineClip, MasterVolume()); });
    // A car that never ran has nothing to wind down.
    car.OnStopEngineAction.Subscribe(*this, [this] {
        if (car_ && car_->EngineBeenStartedOnce()) PlayOneShot(StopEngineClip, MasterVolume());
    });
    if (Usable(EngineSourceRef)) {
        SetUpEngineSources();
        AddUpdateStep([this] { EngineStep(); });
    }
    if (Usable(SpeedWindSource)) AddUpdateStep([this] { WindStep(); });
}

void CarSFX::SetUpEngineSources() {
    AudioSource& ref = *EngineSourceRef;
    std::vector<ClipPtr> clips;
    for (const ClipPtr& c : {LowEngineClip, MediumEngineClip, HighEngineClip})
        if (c) clips.push_back(c);
    ranges_ = RangesFor(clips.size());
    bool refUsed = false;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        AudioSource* s = nullptr;
        if (clips[i] == ref.clip && !refUsed) {
            s = &ref;
            refUsed = true;
            ref.GetTransform().SetAsLastSibling();
        } else {
            auto& go = platform::GameObject::Create("Engine source", ref.GetTransform().Parent());
            go.SetLayer(ref.GetGameObject().Layer());
            go.GetTransform().SetLocalPosition(ref.GetTransform().LocalPosition());
            auto& copy = go.AddComponent<AudioSource>();
            copy.playOnAwake = false;
            copy.loop = true;
            copy.spatialBlend = ref.spatialBlend;
            copy.minDistance = ref.minDistance;
            copy.maxDistance = ref.maxDistance;
            copy.priority = ref.priority;
            copy.volume = ref.volume;
            copy.clip = clips[i];
            copy.Play();
            s = &copy;
        }
        s->GetGameObject().SetName(Format("Engine source ({0})", i));
        engineSources_.emplace_back(s);
    }
    // A car without engine loops keeps the template source only if it has a
    // clip of its own; otherwise nothing is left to touch.
    if (!refUsed && !clips.empty()) {
        Destroy(&ref.GetGameObject());
        EngineSourceRef.Reset();
    } else if (clips.empty() && !ref.clip) {
        EngineSourceRef.Reset();
    }
    if (!car_->EngineIsOn()) {
        for (auto& s : engineSources_)
            if (s) s->pitch = 0.0f;
        if (engineSources_.empty() && EngineSourceRef) EngineSourceRef->pitch = 0.0f;
    }
    if (!engineSources_.empty() && engineSources_[0] && !engineSources_[0]->IsPlaying()) engineSources_[0]->Play();
}

float CarSFX::RevShare() const {
    const CarController& car = *car_;
    const float span = car.MaxRPM() - car.MinRPM();
    if (!(span > 0.0f)) return 0.0f;
    return Clamp01((car.EngineRPM() - car.MinRPM()) / span);
}

void CarSFX::EngineStep() {
    if (!car_) return;
    CarController& car = *car_;
    // One loop is driven like the template source alone: pitch follows the revs.
    AudioSource* single = engineSources_.size() == 1 ? engineSources_[0].Get()
                          : engineSources_.empty() ? EngineSourceRef.Get()
                                                   : nullptr;
    const bool many = engineSources_.size() >= 2;
    if (!single && !many) return;
    if (car.EngineIsOn()) {
        const float r = RevShare();
        const float pitch = EnginePitch(r, MinEnginePitch, MaxEnginePitch);
        // Louder on the throttle than coasting at the same revs.
        throttle_ += (Clamp01(car.CurrentAcceleration()) - throttle_) * Clamp01(Time::DeltaTime() * 8.0f);
        // The player's own engine leads the mix; a rival's beside it is heard, not drowning it.
        const float own = car.IsPlayerVehicle ? 1.0f : Clamp01(OtherCarVolume);
        const float level = ThrottleLevel(throttle_, CoastVolume) * MasterVolume() * own;
        if (single) {
            single->pitch = pitch;
            single->volume = level;
            Sound(*single, true);
            return;
        }
        const std::vector<float> volumes = LoopVolumes(r, engineSources_.size(), ranges_);
        for (std::size_t i = 0; i < engineSources_.size(); ++i) {
            AudioSource* s = engineSources_[i].Get();
            if (!s) continue;
            s->pitch = pitch;
            s->volume = volumes[i] * level;
            Sound(*s, s->volume > 1e-3f);
        }
        return;
    }
    const float minRpm = car.MinRPM();
    const float p = MinEnginePitch * (minRpm > 0.0f ? Clamp01(car.EngineRPM() / minRpm) : 0.0f);
    const float dt = Time::DeltaTime();
    AudioSource* first = single ? single : engineSources_[0].Get();
    if (first) {
        first->pitch += std::clamp(p - first->pitch, -dt, dt);
        // Quieter as it spins down. Near standstill a source crawling through
        // its samples only rumbles below anything an engine makes: it stops.
        const float idle = std::max(MinEnginePitch, 1e-3f);
        first->volume = Clamp01(first->pitch / idle) * MasterVolume();
        Sound(*first, first->pitch > kStoppedPitchShare * idle);
    }
    if (many)
        for (std::size_t i = 1; i < engineSources_.size(); ++i)
            if (AudioSource* s = engineSources_[i].Get()) {
                s->pitch = p;
                if (s->IsPlaying()) s->Stop();
            }
}

void CarSFX::TurboStep() {
    if (!car_ || !TurboSource) return;
    CarController& car = *car_;
    const float t = Clamp01(car.CurrentTurbo());
    TurboSource->volume = MaxTurboVolume * t * MasterVolume();
    TurboSource->pitch = MinTurboPith + (MaxTurboPith - MinTurboPith) * t;
    Sound(*TurboSource, t > 1e-3f);
    const double now = Time::RealtimeSinceStartup();
    if (car.CurrentTurbo() > 0.2f && (car.CurrentAcceleration() < 0.2f || car.InChangeGear()) &&
        now - LastBlowOffTime > MinTimeBetweenBlowOffSounds) {
        PlayOneShot(TurboBlowOffClip, car.CurrentTurbo() * MaxBlowOffVolume);
        LastBlowOffTime = now;
    }
}

void CarSFX::BoostStep() {
    if (!car_ || !BoostSource) return;
    BoostSource->volume = MasterVolume();
    Sound(*BoostSource, car_->InBoost());
}

void CarSFX::WindStep() {
    if (!car_ || !SpeedWindSource) return;
    AudioSource& wind = *SpeedWindSource;
    if (!car_->IsPlayerVehicle) {
        if (wind.IsPlaying()) wind.Stop();
        return;
    }
    const float a = WindAmount(car_->CurrentSpeed(), WindSoundStartSpeed, WindSoundMaxSpeed);
    if (a > 0.0f && !wind.IsPlaying()) wind.Play();
    wind.volume = a * MasterVolume();
    wind.pitch = WindSoundStartPitch + a * (WindSoundMaxPitch - WindSoundStartPitch);
}

}  // namespace Velk
