#include "vehicle/damage/CarDetachablePartsBreakForceAbTestController.h"

#include "progress/FlagController.h"
#include "platform/scene/GameObject.h"

namespace Game {

void CarDetachablePartsBreakForceAbTestController::Start() {
    _parts.clear();
    for (auto* part : GetComponentsInChildren<Velk::DetachableObject>(true)) _parts.emplace_back(part);
    if (!FlagController::AreDetachableObjectsBreakingFast()) return;
    for (const auto& ref : _parts) {
        Velk::DetachableObject* part = ref.Get();
        if (!part) continue;
        // DetachableObject copies these values into a hinge when it loosens, so a part already
        // hanging keeps its old ones.
        part->BreakForce = _breakingFastConfig.BreakForce;
        for (auto& joint : part->Joints) {
            joint.DetachTime = _breakingFastConfig.DetachTime;
            joint.springForceMaxSpeed = _breakingFastConfig.SpringForceMaxSpeed;
            joint.maxDetachSpeed = _breakingFastConfig.MaxDetachSpeed;
        }
    }
}

}  // namespace Game
