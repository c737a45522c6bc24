#include "vehicle/fx/VehicleVFX.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheel.h"
#include "vehicle/fx/EffectLibrary.h"
#include "vehicle/fx/VehicleSFX.h"

namespace Velk {

using platform::Format;
using platform::GameObject;
using platform::Vector3;

void VehicleVFX::Awake() {
    if (TrailRef) TrailRef->GetGameObject().SetActive(false);
    vehicle_ = GetComponentInParent<VehicleController>();
    if (!vehicle_) {
        platform::Log::Error(Format("[{0}] VehicleVFX without VehicleController in parent", Name()));
        SetEnabled(false);
        return;
    }
    created_ = true;
    vehicle_->BeforeResetVehicleAction.Subscribe(*this, [this] { ReleaseAll(); });
    vehicle_->CollisionAction.Subscribe(*this, [this](VehicleController*, const platform::Collision& c) { OnHit(c, false); });
    vehicle_->CollisionStayAction.Subscribe(*this, [this](VehicleController*, const platform::Collision& c) { OnHit(c, true); });
    if (!effectsHolder_) effectsHolder_ = &GameObject::Create("Effects Holder");
    parentForEffects_ = &GameObject::Create(Format("Effects for {0}", vehicle_->VehicleName), &effectsHolder_->GetTransform());
    for (auto& w : vehicle_->Wheels)
        if (w) activeTrails_[w.Get()].Reset();
}

platform::TrailRenderer* VehicleVFX::ActiveTrail(const Wheel* wheel) const {
    auto it = activeTrails_.find(wheel);
    return it == activeTrails_.end() ? nullptr : it->second.Get();
}

platform::ParticleSystem* VehicleVFX::WheelEffect(const std::string& name) {
    if (name.empty() || !parentForEffects_) return nullptr;
    auto it = wheelEffects_.find(name);
    if (it != wheelEffects_.end() && it->second) return it->second.Get();
    auto* ps = EffectLibrary::Make(name, &parentForEffects_->GetTransform(), rng_.NextUInt());
    wheelEffects_[name] = ps;
    return ps;
}

void VehicleVFX::Update() {
    if (!created_ || !vehicle_) return;
    const float r = rng_.Value();
    for (auto& w : vehicle_->Wheels)
        if (w) WheelStep(*w, r);
}

void VehicleVFX::WheelStep(Wheel& wheel, float r) {
    VehicleController& v = *vehicle_;
    const bool slipping = wheel.HasForwardSlip() || wheel.HasSideSlip();
    auto ground = wheel.CurrentGroundConfig();
    if (!wheel.IsDead() && ground && VehicleSFX::IsSeen(v)) {
        if (auto* ps = WheelEffect(slipping ? ground->SlipParticles : ground->IdleParticles)) {
            const platform::WheelHit& hit = wheel.GetHit();
            const float t = ground->TemperatureDependent ? wheel.WheelTemperature : 1.0f;
            float s = 1.0f;
            if (ground->SpeedDependent) {
                const float rim = wheel.Radius() * platform::Mathf::PI * wheel.RPM() / 30.0f;
                s = std::clamp(std::max(rim, v.CurrentSpeed()) / 30.0f, 0.0f, 1.0f);
            }
            const float f = r * t * s;
            if (f > 0.0f) {
                const Vector3 at = wheel.GetTransform().Position();
                platform::ParticleSystem::EmitParams e;
                e.position = Vector3{at.x, hit.point.y, at.z};
                Vector3 body = v.RB() ? v.RB()->Velocity() : Vector3::zero;
                e.velocity = hit.sidewaysDir * hit.sidewaysSlip - hit.forwardDir * hit.forwardSlip + body;
                e.startSize = std::max(f * ps->startSize, 1.0f);
                e.startLifetime = f * ps->startLifetime;
                e.startColor = ps->startColor;
                ps->Emit(e, 1);
            }
        }
    }
    const bool trail = slipping && !wheel.IsDead() && !wheel.StopEmitFX && wheel.IsGrounded();
    auto& active = activeTrails_[&wheel];
    if (trail && wheel.WheelView) {
        const Vector3 point = wheel.WheelView->Position() + wheel.GetTransform().Up() * (OffsetHitHeightForTrail - wheel.Radius());
        if (active) active->GetTransform().SetPosition(point);
        else active = TakeTrail(point, wheel);
    } else if (active) {
        ReleaseTrail(active.Get());
        active.Reset();
    }
}

platform::TrailRenderer* VehicleVFX::TakeTrail(Vector3 at, Wheel& wheel) {
    platform::TrailRenderer* t = nullptr;
    while (!freeTrails_.empty() && !t) {
        t = freeTrails_.front().Get();
        freeTrails_.pop_front();
    }
    if (!t) {
        if (!parentForEffects_) return nullptr;
        t = &EffectLibrary::MakeTrail(&parentForEffects_->GetTransform());
        if (auto* ref = TrailRef.Get()) {
            t->time = ref->time;
            t->startWidth = ref->startWidth;
            t->endWidth = ref->endWidth;
            t->startColor = ref->startColor;
            t->endColor = ref->endColor;
            t->minVertexDistance = ref->minVertexDistance;
            t->alignment = ref->alignment;
        }
    }
    t->GetTransform().SetParent(&wheel.GetTransform(), true);
    t->GetTransform().SetPosition(at);
    t->GetGameObject().SetActive(true);
    t->Clear();
    return t;
}

void VehicleVFX::ReleaseTrail(platform::TrailRenderer* trail) {
    if (!trail) return;
    if (parentForEffects_) trail->GetTransform().SetParent(&parentForEffects_->GetTransform(), true);
    StartRoutine(Release(trail));
}

platform::Routine VehicleVFX::Release(platform::Ref<platform::TrailRenderer> trail) {
    if (!trail) co_return;
    // Left where it was drawn until it has faded, then back to the pool.
    trail->emitting = false;
    co_await platform::WaitForSeconds(trail->time);
    if (!trail) co_return;
    trail->Clear();
    trail->emitting = true;
    trail->GetGameObject().SetActive(false);
    freeTrails_.push_back(trail);
}

void VehicleVFX::ReleaseAll() {
    for (auto& [wheel, trail] : activeTrails_)
        if (trail) {
            ReleaseTrail(trail.Get());
            trail.Reset();
        }
}

const CollissionParticles* VehicleVFX::FindParticles(const std::vector<CollissionParticles>& list, int layer, float m) {
    for (const auto& e : list)
        if (MaskExtentions::LayerInMask(e.CollisionLayer, layer) && e.MinMagnitudeCollision <= m && m < e.MaxMagnitudeCollision)
            return &e;
    return nullptr;
}

float VehicleVFX::HitStrength(const platform::Collision& c) {
    const Vector3 v = c.relativeVelocity;
    const float mag = v.Magnitude();
    const Vector3 unit = mag > 1e-5f ? v / mag : Vector3::zero;
    const float k = c.contacts.empty() ? 0.0f : std::fabs(Vector3::Dot(unit, c.contacts.front().normal));
    return mag * k;
}

void VehicleVFX::OnHit(const platform::Collision& c, bool lasting) {
    if (!vehicle_) return;
    if (lasting) {
        if (vehicle_->CurrentSpeed() < 1.0f) return;
        if (auto* other = c.GetRigidbody(); other && vehicle_->RB())
            if ((vehicle_->RB()->Velocity() - other->Velocity()).SqrMagnitude() <= 25.0f) return;
    }
    if (!VehicleSFX::IsSeen(*vehicle_)) return;
    const double now = platform::Time::GameTime();
    if (now - lastCollisionTime_ < MinTimeBetweenCollisions) return;
    lastCollisionTime_ = now;
    const float strength = HitStrength(c);
    const CollissionParticles* match = FindParticles(CollisionParticlesList, c.layer, strength);
    platform::ParticleSystem* effect = match ? match->Particles.Get() : DefaultCollisionParticles.Get();
    if (!effect) return;
    for (const auto& contact : c.contacts) {
        effect->GetTransform().SetPosition(contact.point);
        effect->Play();
        // A burst for each contact, where it happened.
        effect->Emit(std::max(1, static_cast<int>(effect->bursts.empty() ? 1 : effect->bursts.front().count / 2)));
    }
}

void VehicleVFX::OnDestroy() {
    if (auto* p = parentForEffects_.Get()) Destroy(p);
}

}  // namespace Velk
