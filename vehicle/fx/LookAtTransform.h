#pragma once
// Keeps an object turned towards a target, such as a driver's head towards
// the road ahead or a mirror towards the driver.
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace Velk {

class LookAtTransform : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> TargetTransform;
    platform::Vector3 LocalPositionOffset;
    platform::Vector3 RotationOffset;  // degrees, applied after the look
    platform::Ref<platform::Transform> ParentTransform;  // kept for templates; not used

    // After every other update, so it sees where the target ended the frame.
    void LateUpdate() override { Apply(); }
    void Apply();
};

}  // namespace Velk
