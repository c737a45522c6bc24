#pragma once
// Remote switch: with "are_detachable_objects_breaking_fast" on, every
// detachable part of the car gets the fast-breaking hinge values.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "vehicle/damage/DetachableObject.h"

namespace Game {

struct DetachablePartsAbConfig {
    float BreakForce = 0.0f;
    float DetachTime = 0.0f;
    float SpringForceMaxSpeed = 0.0f;
    float MaxDetachSpeed = 0.0f;
};

class CarDetachablePartsBreakForceAbTestController : public platform::Behaviour {
public:
    DetachablePartsAbConfig _breakingFastConfig;

    void Start() override;
    const std::vector<platform::Ref<Velk::DetachableObject>>& Parts() const { return _parts; }

private:
    std::vector<platform::Ref<Velk::DetachableObject>> _parts;
};

}  // namespace Game
