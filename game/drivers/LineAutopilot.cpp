#include "game/drivers/LineAutopilot.h"

#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"

namespace Game {

using platform::Mathf;
using platform::Vector3;

float LineAutopilot::SteerFor(float offsetRight, float headingRight) const {
    float wanted = Mathf::Clamp(-offsetRight * ReturnAnglePerMetre, -MaxReturnAngle, MaxReturnAngle);
    return Mathf::Clamp((wanted - headingRight) * SteerPerDegree, -1.0f, 1.0f);
}

void LineAutopilot::FixedUpdate() {
    const platform::Transform& t = GetTransform();
    Vector3 along = Velk::VectorExtentions::ZeroHeight(LineDirection);
    if (along.SqrMagnitude() < 1e-6f) along = Vector3::forward;
    along = along.Normalized();
    const Vector3 right = Vector3::Cross(Vector3::up, along);
    const Vector3 rel = t.Position() - LineOrigin;
    const float distance = Vector3::Dot(rel, along);
    const float offset = Vector3::Dot(rel, right);
    const float heading = Vector3::SignedAngle(along, Velk::VectorExtentions::ZeroHeight(t.Forward()), Vector3::up);
    horizontal_ = SteerFor(offset, heading);
    const bool past = distance > StopDistance;
    acceleration_ = past ? 0.0f : 1.0f;
    // The brake pedal at a standstill would select reverse: brake only while
    // still rolling forward, then hold the car with the hand brake.
    float forwardSpeed = 0.0f;
    if (auto* body = GetComponent<platform::Rigidbody>()) forwardSpeed = Vector3::Dot(body->Velocity(), t.Forward());
    brake_ = past && forwardSpeed > 0.5f ? 1.0f : 0.0f;
    handBrake_ = past && forwardSpeed <= 0.5f;
}

}  // namespace Game
