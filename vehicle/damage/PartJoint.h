#pragma once
// One hinge a detachable part may hang on once it is knocked loose.
#include "platform/core/Vector3.h"

namespace Velk {

struct PartJoint {
    platform::Vector3 hingeAnchor;  // part-local
    platform::Vector3 hingeAxis = platform::Vector3::right;  // part-local
    bool useLimits = false;
    float minLimit = 0.0f;  // degrees
    float maxLimit = 0.0f;
    float bounciness = 0.0f;
    bool useSpring = false;
    float springTargetPosition = 0.0f;  // degrees
    float springForce = 0.0f;
    float springDamper = 0.0f;
    // Speed-dependent spring and the timed fall-off at speed.
    bool UseDetachSpeed = false;
    float springTargetPositionMaxSpeed = 0.0f;
    float springForceMaxSpeed = 0.0f;
    float maxDetachSpeed = 0.0f;  // m/s
    int carDirection = 0;  // +1 forward, -1 backward, 0 both
    float DetachTime = 0.0f;  // s
};

}  // namespace Velk
