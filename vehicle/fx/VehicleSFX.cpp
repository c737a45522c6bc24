#include "vehicle/fx/VehicleSFX.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"
#include "vehicle/MathExtentions.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheel.h"
#include "vehicle/fx/SoundHelpers.h"

namespace Velk {

using platform::Format;

using platform::AudioSource;
using platform::Time;

using SoundHelpers::Clamp01;
using SoundHelpers::Usable;

namespace {
float Speed01(VehicleController& v) { return Clamp01(v.CurrentSpeed() / 30.0f); }
}  // namespace

void VehicleSFX::Apply(const CarSoundSet& s) {
    LowSuspensionClip = s.LowKnock;
    MediumSuspensionClip = s.MediumKnock;
    HighSuspensionClip = s.HighKnock;
    GroundSounds.clear();
    for (const auto& g : s.Grounds) {
        GroundSound gs;
        gs.GroundType = g.Type;
        gs.IdleGroundClip = g.Idle;
        gs.SlipGroundClip = g.Slip;
        GroundSounds.push_back(gs);
    }
    DefaultCollisionClip = s.DefaultCollision;
    CollisionEvents = s.CollisionEvents;
    DefaultMagnitudeDivider = s.DefaultMagnitudeDivider;
    DefaultFrictionClip = s.DefaultFriction;
    FrictionEvents = s.FrictionEvents;
    EasyShardsClip = s.EasyShards;
    MediumShardsClip = s.MediumShards;
    HardShardsClip = s.HardShards;
}

bool VehicleSFX::IsSeen(VehicleController& vehicle) {
    auto* render = platform::RenderSystem::Current();
    if (!render || render->DrawsNothing()) return true;
    return vehicle.VehicleIsVisible();
}

void VehicleSFX::Start() {
    vehicle_ = GetComponentInParent<VehicleController>();
    if (!vehicle_) {
        platform::Log::Error(Format("[{0}] VehicleSFX without VehicleController in parent", Name()));
        SetEnabled(false);
        return;
    }
    started_ = true;
    // Every window and lamp of the vehicle sounds its shards as it breaks.
    for (GlassDO* glass : vehicle_->GetComponentsInChildren<GlassDO>(true)) {
        platform::Ref<GlassDO> pane = glass;
        glass->OnDeathAction.Subscribe(*this, [this, pane] {
            if (pane) PlayGlassShards(pane->SoundShardsType, pane->GetTransform().Position());
        });
    }
    if (Usable(OtherEffectsSource))
        vehicle_->CollisionAction.Subscribe(*this, [this](VehicleController* v, const platform::Collision& c) {
            PlayCollisionSound(v, c);
        });
    if (Usable(WheelsEffectSourceRef)) {
        AudioSource& ref = *WheelsEffectSourceRef;
        ref.volume = 0.0f;
        if (ref.clip) {
            for (auto& g : GroundSounds)
                if (g.IdleGroundClip == ref.clip) {
                    g.Source = &ref;
                    wheelSounds_[g.GroundType] = g;
                    break;
                }
        } else {
            ref.Stop();
        }
        AddUpdateStep([this] { TyresStep(); });
    }
    if (Usable(FrictionEffectSourceRef)) {
        AudioSource& ref = *FrictionEffectSourceRef;
        if (ref.clip) {
            frictionSounds_[ref.clip.get()] = {&ref, static_cast<float>(Time::GameTime())};
            frictionClips_[ref.clip.get()] = ref.clip;
        }
        ref.Stop();
        AddUpdateStep([this] { FrictionStep(); });
        vehicle_->CollisionStayAction.Subscribe(*this, [this](VehicleController* v, const platform::Collision& c) {
            PlayCollisionStayAction(v, c);
        });
    }
}

void VehicleSFX::Update() {
    if (!started_ || !vehicle_) return;
    for (auto& step : UpdateAction) step();
}

platform::Ref<AudioSource> VehicleSFX::AddSourceLike(const AudioSource& like, const ClipPtr& clip) {
    auto& s = like.GetGameObject().AddComponent<AudioSource>();
    s.playOnAwake = like.playOnAwake;
    s.spatialBlend = like.spatialBlend;
    s.loop = like.loop;
    s.minDistance = like.minDistance;
    s.maxDistance = like.maxDistance;
    s.volume = like.volume;
    s.clip = clip;
    return &s;
}

void VehicleSFX::TyresStep() {
    VehicleController& v = *vehicle_;
    for (auto& w : v.Wheels) {
        if (!w || w->IsDead()) continue;
        auto ground = w->CurrentGroundConfig();
        const GroundType type = ground ? ground->GroundType : GroundType::Default;
        auto it = wheelSounds_.find(type);
        if (it == wheelSounds_.end()) {
            if (!WheelsEffectSourceRef || GroundSounds.empty()) continue;
            GroundSound g = GroundSounds.front();
            for (const auto& candidate : GroundSounds)
                if (candidate.GroundType == type) {
                    g = candidate;
                    break;
                }
            g.Source = AddSourceLike(*WheelsEffectSourceRef, nullptr);
            g.Source->Stop();
            g.Source->volume = 0.0f;
            it = wheelSounds_.emplace(type, g).first;
        }
        it->second.WheelsCount += 1;
        it->second.Slip = std::max(it->second.Slip, w->SlipNormalized);
    }
    const float s = Speed01(v);
    const float k = Clamp01(Time::DeltaTime() * 10.0f);
    for (auto& [type, g] : wheelSounds_) {
        AudioSource* src = g.Source.Get();
        if (!src) continue;
        const bool skid = g.Slip >= 0.9f;
        const ClipPtr& clip = skid ? g.SlipGroundClip : g.IdleGroundClip;
        float target = skid ? Clamp01(g.Slip - 0.5f) : Clamp01(v.CurrentSpeed() / 30.0f);
        if (clip && src->clip != clip) {
            src->clip = clip;
            if (src->IsPlaying()) src->Play();
        }
        if (s <= 0.0f || g.WheelsCount == 0 || !clip) target = 0.0f;
        target *= volume_;
        src->volume += (target - src->volume) * k;
        src->pitch = 0.7f + Clamp01(src->volume) * 0.5f;
        g.Slip = 0.0f;
        g.WheelsCount = 0;
        if (src->volume < 1e-3f) {
            if (src->IsPlaying()) src->Stop();
        } else if (!src->IsPlaying()) {
            src->Play();
        }
    }
}

void VehicleSFX::FixedUpdate() {
    if (!started_ || !vehicle_ || !OtherEffectsSource) return;
    if (Time::TimeSinceLevelLoad() < 0.5) return;
    if (!LowSuspensionClip && !MediumSuspensionClip && !HighSuspensionClip) return;
    // A one-step dip of the contact that springs straight back is no knock:
    // the rise counts only as far as it goes past where the wheel was two steps ago.
    Wheel* best = nullptr;
    float bestDiff = 0.0f;
    twoStepsAgo_.resize(vehicle_->Wheels.size(), 0.0f);
    for (std::size_t i = 0; i < vehicle_->Wheels.size(); ++i) {
        Wheel* w = vehicle_->Wheels[i].Get();
        if (!w) continue;
        const float diff = std::min(w->SuspensionPosDiff, w->SuspensionPos - twoStepsAgo_[i]);
        twoStepsAgo_[i] = w->PrevSuspensionPos;
        if (!w->IsDead() && (!best || diff > bestDiff)) best = w, bestDiff = diff;
    }
    if (!best || !best->GetWheelCollider()) return;
    const float a = bestDiff * best->GetWheelCollider()->SuspensionDistance() * 10.0f;
    ClipPtr clip;
    if (a >= HighSuspensionForce && HighSuspensionClip) clip = HighSuspensionClip;
    else if (a >= MediumSuspensionForce && MediumSuspensionClip) clip = MediumSuspensionClip;
    else if (a >= LowSuspensionForce && LowSuspensionClip) clip = LowSuspensionClip;
    if (!clip) return;
    const double now = Time::TimeSinceLevelLoad();
    auto last = LastPlaySoundTime.find(clip.get());
    if (last != LastPlaySoundTime.end() && now - last->second < MinTimeBetweenSuspensionSounds) return;
    PlayOneShot(clip, Clamp01(a + 0.4f));
    LastPlaySoundTime[clip.get()] = now;
}

void VehicleSFX::PlayOneShot(const ClipPtr& clip, float volume) {
    if (clip && OtherEffectsSource) OtherEffectsSource->PlayOneShot(clip, volume);
}

const ColissionEvent* VehicleSFX::FindEvent(const std::vector<ColissionEvent>& events, int layer, float m) {
    for (const auto& e : events)
        if (MaskExtentions::LayerInMask(e.CollisionMask, layer) && e.MinMagnitudeCollision <= m &&
            m < e.MaxMagnitudeCollision)
            return &e;
    return nullptr;
}

float VehicleSFX::ImpactVolume(float m, float divider) {
    const float d = std::clamp(divider, 0.0f, 40.0f);
    if (d <= 0.0f) return m > 0.0f ? 1.0f : 0.0f;
    return Clamp01(m / d);
}

void VehicleSFX::PlayCollisionSound(VehicleController*, const platform::Collision& collision) {
    if (!vehicle_ || !IsSeen(*vehicle_)) return;
    const double now = Time::GameTime();
    if (now - LastCollisionTime < MinTimeBetweenCollisions) return;
    LastCollisionTime = now;
    float m = collision.relativeVelocity.Magnitude();
    if (auto* other = collision.GetRigidbody(); other && vehicle_->RB())
        m = (vehicle_->RB()->Velocity() - other->Velocity()).Magnitude();
    ClipPtr clip = DefaultCollisionClip;
    float divider = DefaultMagnitudeDivider;
    if (const ColissionEvent* e = FindEvent(CollisionEvents, collision.layer, m)) {
        clip = e->AudioClip;
        divider = std::isinf(e->MaxMagnitudeCollision) ? DefaultMagnitudeDivider : e->MaxMagnitudeCollision;
    }
    PlayOneShot(clip, ImpactVolume(m, divider));
}

void VehicleSFX::PlayCollisionStayAction(VehicleController*, const platform::Collision& collision) {
    if (!vehicle_ || vehicle_->CurrentSpeed() < 1.0f) return;
    if (auto* other = collision.GetRigidbody(); other && vehicle_->RB())
        if ((vehicle_->RB()->Velocity() - other->Velocity()).SqrMagnitude() <= 25.0f) return;
    FeedFriction(collision.layer, collision.relativeVelocity.Magnitude());
}

void VehicleSFX::FeedFriction(int layer, float magnitude) {
    if (!vehicle_ || vehicle_->CurrentSpeed() < 1.0f || !FrictionEffectSourceRef) return;
    const ColissionEvent* e = FindEvent(FrictionEvents, layer, magnitude);
    ClipPtr clip = e ? e->AudioClip : DefaultFrictionClip;
    if (!clip) return;
    currentFrictionClip_ = clip;
    auto it = frictionSounds_.find(clip.get());
    if (it == frictionSounds_.end() || !it->second.Source) {
        auto src = AddSourceLike(*FrictionEffectSourceRef, clip);
        src->loop = true;
        it = frictionSounds_.insert_or_assign(clip.get(), FrictionSoundData{src, 0.0f}).first;
        frictionClips_[clip.get()] = clip;
    }
    if (!it->second.Source->IsPlaying()) it->second.Source->Play();
    it->second.LastFrictionTime = static_cast<float>(Time::GameTime());
}

void VehicleSFX::FrictionStep() {
    const float now = static_cast<float>(Time::GameTime());
    const float s = Speed01(*vehicle_);
    for (auto& [clip, f] : frictionSounds_) {
        AudioSource* src = f.Source.Get();
        if (!src || !src->IsPlaying()) continue;
        const float e = now - f.LastFrictionTime;
        if (e > PlayFrictionTime || PlayFrictionTime <= 0.0f) {
            src->pitch = 0.0f;
            src->volume = 0.0f;
            src->Stop();
        } else {
            src->pitch = 0.4f + s * 0.8f;
            src->volume = s * (1.0f - e / PlayFrictionTime) * volume_;
        }
    }
}

void VehicleSFX::PlayGlassShards(GlassShardsType type, platform::Vector3 position) {
    ClipPtr clip;
    double* last = nullptr;
    switch (type) {
        case GlassShardsType::Easy: clip = EasyShardsClip, last = &EasyLastPlayTime; break;
        case GlassShardsType::Medium: clip = MediumShardsClip, last = &MediumLastPlayTime; break;
        case GlassShardsType::Hard: clip = HardShardsClip, last = &HardLastPlayTime; break;
        default: return;
    }
    const double now = Time::RealtimeSinceStartup();
    if (now - *last <= 0.5) return;
    *last = now;
    if (clip) AudioSource::PlayClipAtPoint(clip, position);
}

void VehicleSFX::SetVolume(float volume) {
    const float v = Clamp01(volume);
    // Kept, so the per-frame tyre and scrape steps do not undo a fade.
    volume_ = v;
    for (auto* s : {OtherEffectsSource.Get(), WheelsEffectSourceRef.Get(), FrictionEffectSourceRef.Get()})
        if (s) s->volume = v;
    for (auto& [t, g] : wheelSounds_)
        if (g.Source) g.Source->volume = v;
    for (auto& [c, f] : frictionSounds_)
        if (f.Source) f.Source->volume = v;
}

void VehicleSFX::AddStudioListiner() {
    VehicleController* v = vehicle_ ? vehicle_.Get() : GetComponentInParent<VehicleController>();
    if (!v) return;
    auto& go = v->GetGameObject();
    // A listener removed earlier in this frame is still attached until the
    // frame ends; reusing it would leave the car deaf once it goes.
    platform::AudioListener* l = nullptr;
    for (auto* candidate : go.GetComponents<platform::AudioListener>())
        if (candidate && !candidate->IsDestroyRequested()) l = candidate;
    if (!l) l = &go.AddComponent<platform::AudioListener>();
    l->SetEnabled(true);
}

void VehicleSFX::RemoveStudioListiner() {
    VehicleController* v = vehicle_ ? vehicle_.Get() : GetComponentInParent<VehicleController>();
    if (!v) return;
    for (auto* l : v->GetGameObject().GetComponents<platform::AudioListener>())
        if (l) {
            // Off now, so the hand-over to the next car takes effect in this frame.
            l->SetEnabled(false);
            Destroy(l);
        }
}

void VehicleSFX::OnDestroy() {
    for (auto& [t, g] : wheelSounds_)
        if (g.Source) g.Source->Stop();
    for (auto& [c, f] : frictionSounds_)
        if (f.Source) f.Source->Stop();
}

}  // namespace Velk
