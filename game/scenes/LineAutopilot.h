#pragma once
// A simple headless driver: full throttle, steering back onto a straight
// line, braking once past the end of it.
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "vehicle/ICarControl.h"

namespace Velk {
class VehicleController;
}

namespace Game {

class LineAutopilot : public platform::Behaviour, public Velk::ICarControl {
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

    float Acceleration() const override { return acceleration_; }
    float BrakeReverse() const override { return brake_; }
    float Horizontal() const override { return horizontal_; }
    float Pitch() const override { return 0.0f; }
    bool HandBrake() const override { return handBrake_; }
    bool Boost() const override { return false; }

    // Before the car reads its driver.
    int ExecutionOrder() const override { return -200; }
    void FixedUpdate() override;

    // Steering for a pose relative to the line: signed metres to the right
    // of it and the heading in degrees, + turned right.
    float SteerFor(float offsetRight, float headingRight) const;

private:
    float acceleration_ = 1.0f, brake_ = 0.0f, horizontal_ = 0.0f;
    bool handBrake_ = false;
};

}  // namespace Game
