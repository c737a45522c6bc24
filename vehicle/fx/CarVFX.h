#pragma once
// What a car adds: exhaust puffs under load and while cranking, back-fire
// and boost flames, and engine smoke that thickens as the engine is hurt.
#include <vector>

#include "vehicle/fx/VehicleVFX.h"

namespace Velk {

class CarController;

class CarVFX : public VehicleVFX {
public:
    std::vector<platform::Ref<platform::ParticleSystem>> ExhaustParticles, BackFireParticles, BoostParticles;
    platform::Ref<platform::ParticleSystem> EngineHealth75Particles, EngineHealth50Particles, EngineHealth25Particles;

    CarController* Car() const { return car_.Get(); }

    void Awake() override;
    void Update() override;

    // Which smokes show at an engine health share p (0..1): 75 %, 50 %, 25 %.
    struct Smokes {
        bool at75, at50, at25;
    };
    static Smokes SmokesFor(float p);
    void OnEngineHealthChanged();

private:
    platform::Routine CrankingPuffs(float delay);
    static void EmitOne(const std::vector<platform::Ref<platform::ParticleSystem>>& list);

    platform::Ref<CarController> car_;
};

}  // namespace Velk
