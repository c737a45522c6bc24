#pragma once
// A driver whose pedals and steering a tool or test sets directly.
#include "platform/scene/Component.h"
#include "vehicle/ICarControl.h"

namespace Game {

class TestDriver : public platform::Behaviour, public Velk::ICarControl {
public:
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    float pitch = 0.0f;
    bool handBrake = false;
    bool boost = false;

    float Acceleration() const override { return throttle; }
    float BrakeReverse() const override { return brake; }
    float Horizontal() const override { return steer; }
    float Pitch() const override { return pitch; }
    bool HandBrake() const override { return handBrake; }
    bool Boost() const override { return boost; }
};

}  // namespace Game
