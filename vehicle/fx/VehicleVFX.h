#pragma once
// What any vehicle shows: dust and smoke at each wheel by ground, skid
// marks while a wheel slips, and sparks where it hits something.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"
#include "platform/render/Effects.h"
#include "platform/scene/Component.h"

namespace Velk {

class VehicleController;
class Wheel;

struct CollissionParticles {
    platform::Ref<platform::ParticleSystem> Particles;
    platform::LayerMask CollisionLayer;
    float MinMagnitudeCollision = 0.0f, MaxMagnitudeCollision = 0.0f;
};

class VehicleVFX : public platform::Behaviour {
public:
    static constexpr float OffsetHitHeightForTrail = 0.05f;

    float MinTimeBetweenCollisions = 0.1f;
    platform::Ref<platform::ParticleSystem> DefaultCollisionParticles;
    std::vector<CollissionParticles> CollisionParticlesList;
    platform::Ref<platform::TrailRenderer> TrailRef;

    VehicleController* Vehicle() const { return vehicle_.Get(); }
    platform::GameObject* ParentForEffects() const { return parentForEffects_.Get(); }
    platform::TrailRenderer* ActiveTrail(const Wheel* wheel) const;
    std::size_t FreeTrailCount() const { return freeTrails_.size(); }
    // The wheel effect of a ground's particle name, made on first use.
    platform::ParticleSystem* WheelEffect(const std::string& name);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static const CollissionParticles* FindParticles(const std::vector<CollissionParticles>& list, int layer, float strength);
    // Strength of a hit: the relative speed along the first contact's normal.
    static float HitStrength(const platform::Collision& collision);

protected:
    bool Created() const { return created_; }

private:
    void WheelStep(Wheel& wheel, float r);
    void OnHit(const platform::Collision& collision, bool lasting);
    platform::TrailRenderer* TakeTrail(platform::Vector3 at, Wheel& wheel);
    void ReleaseTrail(platform::TrailRenderer* trail);
    platform::Routine Release(platform::Ref<platform::TrailRenderer> trail);
    void ReleaseAll();

    bool created_ = false;
    platform::Ref<VehicleController> vehicle_;
    platform::Ref<platform::GameObject> parentForEffects_;
    std::map<const Wheel*, platform::Ref<platform::TrailRenderer>> activeTrails_;
    std::deque<platform::Ref<platform::TrailRenderer>> freeTrails_;
    std::map<std::string, platform::Ref<platform::ParticleSystem>> wheelEffects_;
    double lastCollisionTime_ = -1e9;
    platform::RandomGenerator rng_{0xE77EC7u};
    static inline platform::Ref<platform::GameObject> effectsHolder_;
};

}  // namespace Velk
