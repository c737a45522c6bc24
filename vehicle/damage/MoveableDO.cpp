/*
 * Records the part's parent-relative position at Awake, lets each push add to the current one, and
 * puts the recorded one back after the base restore.
 */
#include "vehicle/damage/MoveableDO.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Velk {

void MoveableDO::Awake() {
    DamageableObject::Awake();
    initialPos_ = GetTransform().LocalPosition();
}

void MoveableDO::RestoreObject() {
    DamageableObject::RestoreObject();
    GetTransform().SetLocalPosition(initialPos_);
}

void MoveableDO::MoveObject(platform::Vector3 v) {
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + v);
}

}  // namespace Velk
