#pragma once
// What a driver hands a car every physics step. The player's input and the
// computer drivers implement it; CarController only reads it.
#include "platform/core/Ref.h"

namespace Velk {

class ICarControl {
public:
    virtual ~ICarControl() = default;

    // 0 to 1, throttle.
    virtual float Acceleration() const = 0;
    // 0 to 1, brake; with an automatic gearbox also the reverse throttle.
    virtual float BrakeReverse() const = 0;
    // -1 (left) to 1 (right).
    virtual float Horizontal() const = 0;
    // -1 to 1, body pitch of two-wheelers; cars ignore it.
    virtual float Pitch() const = 0;
    virtual bool HandBrake() const = 0;
    virtual bool Boost() const = 0;
};

// Marks a computer driver: a car driven by one is not the player's, so its
// engine start does not tell the platform kit that gameplay began.
class IComputerDriver {
public:
    virtual ~IComputerDriver() = default;
};

}  // namespace Velk
