#include "vehicle/fx/CarVFX.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/SceneExtensions.h"
#include "vehicle/damage/DamageableObject.h"

namespace Velk {

using platform::Format;

CarVFX::Smokes CarVFX::SmokesFor(float p) { return {p > 0.5f && p <= 0.75f, p <= 0.5f, p <= 0.25f}; }

void CarVFX::Awake() {
    VehicleVFX::Awake();
    if (!Created()) return;
    car_ = dynamic_cast<CarController*>(Vehicle());
    if (!car_) {
        platform::Log::Error(Format("[{0}] VehicleVFX without VehicleController in parent", Name()));
        SetEnabled(false);
        return;
    }
    for (auto* smoke : {EngineHealth75Particles.Get(), EngineHealth50Particles.Get(), EngineHealth25Particles.Get()})
        if (smoke) smoke->GetGameObject().SetActive(false);
    if (auto* engine = car_->EngineDamageableObject.Get())
        engine->OnChangeHealthAction.Subscribe(*this, [this](float) { OnEngineHealthChanged(); });
    car_->BackFireAction.Subscribe(*this, [this] { EmitOne(BackFireParticles); });
    car_->OnStartEngineAction.Subscribe(*this, [this](float delay) {
        if (!ExhaustParticles.empty()) StartRoutine(CrankingPuffs(delay));
    });
}

void CarVFX::EmitOne(const std::vector<platform::Ref<platform::ParticleSystem>>& list) {
    for (auto& p : list)
        if (p) p->Emit(1);
}

void CarVFX::Update() {
    VehicleVFX::Update();
    if (!Created() || !car_) return;
    if (!ExhaustParticles.empty() && car_->EngineLoad() >= 0.1f) EmitOne(ExhaustParticles);
    if (car_->InBoost() && car_->CurrentAcceleration() > 0.0f) EmitOne(BoostParticles);
}

void CarVFX::OnEngineHealthChanged() {
    auto* engine = car_ ? car_->EngineDamageableObject.Get() : nullptr;
    if (!engine) return;
    const Smokes s = SmokesFor(engine->HealthPercent());
    auto show = [](platform::ParticleSystem* p, bool on) {
        if (!p) return;
        if (p->GetGameObject().ActiveInHierarchy() == on) return;
        p->GetGameObject().SetActive(on);
        if (on) p->Play();
    };
    show(EngineHealth75Particles.Get(), s.at75);
    show(EngineHealth50Particles.Get(), s.at50);
    show(EngineHealth25Particles.Get(), s.at25);
}

platform::Routine CarVFX::CrankingPuffs(float delay) {
    co_await platform::WaitForSeconds(delay / 2.0f);
    for (float t = 0.0f; t < delay / 2.0f; t += platform::Time::DeltaTime()) {
        EmitOne(ExhaustParticles);
        co_await platform::NextFrame();
    }
}

}  // namespace Velk
