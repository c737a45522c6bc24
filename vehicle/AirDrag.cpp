#include "vehicle/AirDrag.h"

#include "platform/scene/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace Velk {

void AirDrag::Start() { vehicle_ = GetComponentInParent<VehicleController>(); }

float AirDrag::ForceAt(float speed, float mass, bool grounded) const {
    float f = 0.5f * AirDensity * DragArea * speed * speed;
    // Rolling resistance fades in over the first metre per second so a parked car is not pushed about.
    if (grounded) f += RollingResistance * mass * 9.81f * (speed < 1.0f ? speed : 1.0f);
    return f;
}

void AirDrag::FixedUpdate() {
    auto* v = vehicle_.Get();
    auto* rb = v ? v->RB() : nullptr;
    if (!rb) return;
    platform::Vector3 vel = rb->Velocity();
    float speed = vel.Magnitude();
    if (speed < 0.05f) return;
    rb->AddForce(vel * (-ForceAt(speed, rb->Mass(), v->VehicleIsGrounded()) / speed));
}

}  // namespace Velk
