#pragma once
// What any vehicle sounds like: tyres rolling and skidding per ground,
// suspension knocks, impacts by what was hit and how hard, scraping while the
// body grinds along something, glass shards, a master volume, and the switch
// that puts the scene's listener on the vehicle.
#include <functional>
#include <map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"
#include "vehicle/damage/GlassDO.h"
#include "vehicle/fx/SoundBank.h"

namespace Velk {

class VehicleController;

class VehicleSFX : public platform::Behaviour {
public:
    using GlassShardsType = Velk::GlassShardsType;

    struct GroundSound {
        Velk::GroundType GroundType = Velk::GroundType::Default;
        ClipPtr IdleGroundClip, SlipGroundClip;
        platform::Ref<platform::AudioSource> Source;
        float Slip = 0.0f;
        int WheelsCount = 0;
    };
    struct FrictionSoundData {
        platform::Ref<platform::AudioSource> Source;
        float LastFrictionTime = 0.0f;
    };

    float LowSuspensionForce = 0.2f, MediumSuspensionForce = 0.4f, HighSuspensionForce = 0.6f;
    ClipPtr LowSuspensionClip, MediumSuspensionClip, HighSuspensionClip;
    float MinTimeBetweenSuspensionSounds = 0.2f;
    platform::Ref<platform::AudioSource> WheelsEffectSourceRef;
    std::vector<GroundSound> GroundSounds;
    float MinTimeBetweenCollisions = 0.1f;
    float DefaultMagnitudeDivider = 20.0f;
    ClipPtr DefaultCollisionClip;
    std::vector<ColissionEvent> CollisionEvents;
    platform::Ref<platform::AudioSource> FrictionEffectSourceRef;
    float PlayFrictionTime = 0.5f;
    ClipPtr DefaultFrictionClip;
    std::vector<ColissionEvent> FrictionEvents;
    ClipPtr EasyShardsClip, MediumShardsClip, HardShardsClip;
    platform::Ref<platform::AudioSource> OtherEffectsSource;

    VehicleController* Vehicle() const { return vehicle_.Get(); }
    const std::map<Velk::GroundType, GroundSound>& WheelSounds() const { return wheelSounds_; }
    const std::map<const platform::AudioClip*, FrictionSoundData>& FrictionSounds() const { return frictionSounds_; }
    ClipPtr CurrentFrictionClip() const { return currentFrictionClip_; }

    // Takes the clips and tables of a sound set.
    void Apply(const CarSoundSet& set);

    void PlayGlassShards(GlassShardsType type, platform::Vector3 position);
    void SetVolume(float volume);
    void AddStudioListiner();
    void RemoveStudioListiner();
    void PlayCollisionSound(VehicleController* vehicle, const platform::Collision& collision);
    void PlayCollisionStayAction(VehicleController* vehicle, const platform::Collision& collision);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The first event whose mask holds the layer and whose range holds m (min <= m < max).
    static const ColissionEvent* FindEvent(const std::vector<ColissionEvent>& events, int layer, float m);
    // Volume of an impact of strength m, and the divider an event gives.
    static float ImpactVolume(float m, float divider) ;
    // Headless runs draw nothing and cull nothing: every vehicle counts as seen.
    static bool IsSeen(VehicleController& vehicle);

protected:
    // Set up in Start; false when the component switched itself off.
    bool Started() const { return started_; }
    float MasterVolume() const { return volume_; }
    // Steps run every frame in the order added.
    void AddUpdateStep(std::function<void()> step) { UpdateAction.push_back(std::move(step)); }
    void PlayOneShot(const ClipPtr& clip, float volume);
    platform::Ref<platform::AudioSource> AddSourceLike(const platform::AudioSource& like, const ClipPtr& clip);

    std::vector<std::function<void()>> UpdateAction;

private:
    void TyresStep();
    void FrictionStep();
    void SuspensionStep();
    void FeedFriction(int layer, float magnitude);

    bool started_ = false;
    float volume_ = 1.0f;
    platform::Ref<VehicleController> vehicle_;
    std::map<Velk::GroundType, GroundSound> wheelSounds_;
    std::map<const platform::AudioClip*, FrictionSoundData> frictionSounds_;
    std::map<const platform::AudioClip*, ClipPtr> frictionClips_;
    ClipPtr currentFrictionClip_;
    double LastCollisionTime = -1e9;
    std::map<const platform::AudioClip*, double> LastPlaySoundTime;
    std::vector<float> twoStepsAgo_;
    double EasyLastPlayTime = -1e9, MediumLastPlayTime = -1e9, HardLastPlayTime = -1e9;
};

}  // namespace Velk
