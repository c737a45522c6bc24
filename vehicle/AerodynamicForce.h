#pragma once
// Speed-dependent downforce (or thrust) on a vehicle, acting at this object.
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace Velk {

class VehicleController;

class AerodynamicForce : public platform::Behaviour {
public:
    float MaxForvardForce = 0.0f;  // N
    float MaxUpForce = -1000.0f;   // N; negative pushes down
    float MaxSpeed = 100.0f;       // m/s at which the full force acts
    platform::Ref<VehicleController> Vehicle;

    void Start() override;
    void FixedUpdate() override;
    // The world force for the vehicle's current speed.
    platform::Vector3 CurrentForce() const;
};

}  // namespace Velk
