#pragma once
// A computer driver's pedals and wheel as the car reads them; the driver
// sets them every physics step, before the car reads its control.
#include "platform/scene/Component.h"
#include "vehicle/ICarControl.h"

namespace Game {

class ScriptedDriver : public platform::Behaviour, public Velk::ICarControl {
public:
    float Acceleration() const override { return acceleration_; }
    float BrakeReverse() const override { return brake_; }
    float Horizontal() const override { return horizontal_; }
    float Pitch() const override { return 0.0f; }
    bool HandBrake() const override { return handBrake_; }
    bool Boost() const override { return false; }

    int ExecutionOrder() const override { return -200; }

protected:
    float acceleration_ = 1.0f, brake_ = 0.0f, horizontal_ = 0.0f;
    bool handBrake_ = false;
};

}  // namespace Game
