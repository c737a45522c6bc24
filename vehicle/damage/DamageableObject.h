#pragma once
// Base of every vehicle part with health: wheels, glass, lamps, the engine.
#include <limits>

#include "platform/core/Event.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace Velk {

class DamageableObject : public platform::Behaviour {
public:
    float Health = 100.0f;
    float MaxDamage = std::numeric_limits<float>::infinity();

    // Change of health: negative for damage, positive for a restore.
    platform::Event<float> OnChangeHealthAction;
    platform::Event<> OnDeathAction;

    bool IsDead() const { return Health <= 0.0f; }
    bool IsInited() const { return isInited_; }
    float InitHealth() const { return initHealth_; }
    float HealthPercent() const { return healthPercent_; }
    platform::Vector3 LocalCenterPoint() const { return localCenterPoint_; }

    void Awake() override;

    virtual void InitDamageObject();
    // Mean of the part's own mesh vertices, computed once; zero without a mesh.
    platform::Vector3 CalculateLocalCenterPoint();
    float GetClampedDamage(float damage) const;
    virtual void SetDamage(float damage);
    void Kill();
    virtual void DoDeath() {}
    virtual void RestoreObject();

protected:
    // Health over InitHealth in [0, 1]; a part that started without health
    // reads as dead (0) instead of dividing by zero.
    float ComputeHealthPercent() const;
    void SetHealthPercent(float p) { healthPercent_ = p; }

private:
    bool isInited_ = false;
    float initHealth_ = 0.0f;
    float healthPercent_ = 0.0f;
    bool centerComputed_ = false;
    platform::Vector3 localCenterPoint_;
};

}  // namespace Velk
