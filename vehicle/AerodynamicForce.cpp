/*
 * Pushes the vehicle's rigid body at this object's position on each physics step, with a force
 * that grows with speed.
 */
#include "vehicle/AerodynamicForce.h"

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/VehicleController.h"

namespace Velk {

void AerodynamicForce::Start() {
    Vehicle = GetComponentInParent<VehicleController>();
    if (!Vehicle) {
        platform::Log::Error("VehicleController not found");
        Destroy(this);
    }
}

platform::Vector3 AerodynamicForce::CurrentForce() const {
    if (!Vehicle) return platform::Vector3::zero;
    // Grows linearly up to full force: 50 m/s with MaxSpeed 100 gives half. A MaxSpeed of 0 or
    // less means full force at any speed, and avoids dividing by zero.
    float k = MaxSpeed > 0.0f ? platform::Mathf::Clamp01(Vehicle->CurrentSpeed() / MaxSpeed) : 1.0f;
    return GetTransform().TransformDirection({0.0f, MaxUpForce, MaxForvardForce}) * k;
}

void AerodynamicForce::FixedUpdate() {
    if (!Vehicle || !Vehicle->RB()) return;
    Vehicle->RB()->AddForceAtPosition(CurrentForce(), GetTransform().Position());
}

}  // namespace Velk
