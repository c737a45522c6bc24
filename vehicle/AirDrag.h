#pragma once
// Air resistance and tyre rolling resistance of a vehicle: what limits its
// top speed and slows it when coasting.
#include "platform/scene/Component.h"

namespace Velk {

class VehicleController;

class AirDrag : public platform::Behaviour {
public:
    static constexpr float AirDensity = 1.2f;  // kg/m³
    float DragArea = 0.65f;                    // Cd·A, m²
    float RollingResistance = 0.012f;          // share of the weight while grounded

    void Start() override;
    void FixedUpdate() override;
    // Resisting force (N, along -velocity) at a speed.
    float ForceAt(float speed, float mass, bool grounded) const;

private:
    platform::Ref<VehicleController> vehicle_;
};

}  // namespace Velk
