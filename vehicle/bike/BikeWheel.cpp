#include "vehicle/bike/BikeWheel.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/Transform.h"
#include "vehicle/VehicleController.h"

namespace Velk {

using platform::Quaternion;
using platform::Vector3;

void BikeWheel::Awake() {
    Wheel::Awake();
    if (WheelView) StartLocalPos = WheelView->LocalPosition();
}

void BikeWheel::UpdateVisual() {
    if (!GetWheelCollider() || !WheelView || !Vehicle() || !Vehicle()->VehicleIsVisible()) return;
    ReadPose();
    float turn = RPM() * platform::Time::DeltaTime() * 6.28f;
    if (std::isfinite(turn)) CurrentRotateAngle = platform::Mathf::Repeat(CurrentRotateAngle + turn, 360.0f);
    WheelView->SetLocalRotation(Quaternion::AngleAxis(CurrentRotateAngle, Vector3::right));
}

void BikeWheel::RestoreObject() {
    Wheel::RestoreObject();
    if (WheelView) WheelView->SetLocalPosition(StartLocalPos);
}

void BikeWheel::MoveObject(Vector3 v) {
    MoveableDO::MoveObject(v);
    if (WheelView) WheelView->SetLocalPosition(WheelView->LocalPosition() + v);
}

}  // namespace Velk
