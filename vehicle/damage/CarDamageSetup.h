#pragma once
// Puts the damage system on a built car: the damage controller with the car
// type's settings, glass and lamp parts, every opening as a detachable part
// on its hinge with check points and a coarse collider, and the remote
// fast-breaking switch.
#include "platform/scene/GameObject.h"
#include "vehicle/damage/DamageSettings.h"
#include "vehicle/models/CarModelParts.h"

namespace Velk {

class VehicleDamageController;

class CarDamageSetup {
public:
    // Call inside the car's template builder (the parts wake after it).
    static VehicleDamageController& Apply(platform::GameObject& root, const CarModelParts& parts,
                                          const DamageSettings& settings);
    // The settings of a hinged part's kind.
    static const DetachablePartSettings& PartSettings(const DamageSettings& settings, CarPartKind kind);
    // Most points a part's coarse collider takes from its mesh.
    static constexpr int kColliderPoints = 48;
};

}  // namespace Velk
