#pragma once
// A motorcycle wheel: its view hangs on the fork or the swing arm, which
// follow the suspension and the steering, so the wheel itself only spins.
#include "vehicle/Wheel.h"

namespace Velk {

class BikeWheel : public Wheel {
public:
    // The view's local position at start.
    platform::Vector3 StartLocalPos;

    void Awake() override;
    void UpdateVisual() override;
    void RestoreObject() override;
    void MoveObject(platform::Vector3 damageVelocity) override;
    float RotateAngle() const { return CurrentRotateAngle; }
};

}  // namespace Velk
