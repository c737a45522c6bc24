#pragma once
// A body shuttling between two points at a constant speed.
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {
class Rigidbody;
}

namespace Velk {

class MoveRB : public platform::Behaviour {
public:
    // Local to the parent when there is one, else world.
    platform::Vector3 StartPosition;
    platform::Vector3 EndPosition;
    float Speed = 10.0f;
    // Kinematic moves interpolated by the physics, else the position is set.
    bool UseRBMovePosition = false;

    void Start() override;
    void FixedUpdate() override;
    platform::Vector3 TargetPosition() const { return target_; }

private:
    platform::Ref<platform::Rigidbody> rb_;
    platform::Vector3 globalStart_, globalEnd_, target_;
};

}  // namespace Velk
