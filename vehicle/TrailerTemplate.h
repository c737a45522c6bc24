#pragma once
// The game's trailer: a 250 kg box on two wheels, its coupling 2 m ahead of
// the axle on a drawbar, resting on a stand at the nose until a car couples
// (the trailer key). Built in code, like the cars' stand-in models.
#include "platform/scene/Template.h"

namespace platform {
class Transform;
}

namespace Velk {

class CarController;

struct TrailerTemplate {
    static constexpr const char* kName = "Trailer";
    static constexpr float kMass = 250.0f;
    // The coupling, in the trailer's frame.
    static constexpr float kCouplingAhead = 2.0f;
    static constexpr float kCouplingHeight = 0.45f;

    static platform::Template Make();
    // A tow ball just inside the car's rear at the coupling's height, and the
    // coupling layer in the car's mask; the ball's transform.
    static platform::Transform& FitTowBall(CarController& car);
};

}  // namespace Velk
