#pragma once
// A simple headless driver: full throttle, steering back onto a straight
// line, braking once past the end of it.
#include "game/drivers/ScriptedDriver.h"
#include "platform/core/Vector3.h"

namespace Velk {
class VehicleController;
}

namespace Game {

class LineAutopilot : public ScriptedDriver {
public:
    platform::Vector3 LineOrigin = platform::Vector3::zero;
    platform::Vector3 LineDirection = platform::Vector3::forward;
    // Metres along the line after which it brakes to a stop and holds there.
    float StopDistance = 1e9f;
    // Degrees of heading towards the line per metre off it, and its limit.
    float ReturnAnglePerMetre = 3.0f;
    float MaxReturnAngle = 20.0f;
    // Steering per degree of heading error.
    float SteerPerDegree = 0.05f;

    void FixedUpdate() override;

    // Steering for a pose relative to the line: signed metres to the right
    // of it and the heading in degrees, + turned right.
    float SteerFor(float offsetRight, float headingRight) const;
};

}  // namespace Game
