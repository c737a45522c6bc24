#include "game/scenes/LineAutopilot.h"

#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"

namespace Game {

using platform::Mathf;
using platform::Vector3;

// With the defaults, 4 m to the right asks for a heading of -12 degrees; a car pointing along the
// line then gets -12 * 0.05 = -0.6, to the left.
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
    brake_ = past ? 1.0f : 0.0f;
}

}  // namespace Game
