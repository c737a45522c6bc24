#include "vehicle/fx/LookAtTransform.h"

#include "platform/core/Quaternion.h"
#include "platform/scene/GameObject.h"

namespace Velk {

void LookAtTransform::Apply() {
    platform::Transform* target = TargetTransform.Get();
    if (!target) return;
    platform::Transform& self = GetTransform();
    platform::Vector3 d = target->Position() - self.Position();
    if (const platform::Transform* parent = self.Parent()) d = parent->InverseTransformDirection(d);
    d = d + LocalPositionOffset;
    // Nothing to look along when the target sits on the object.
    if (d.SqrMagnitude() < 1e-12f) return;
    self.SetLocalRotation(platform::Quaternion::LookRotation(d, platform::Vector3::up) * platform::Quaternion::Euler(RotationOffset));
}

}  // namespace Velk
