#include "game/scenes/TrackAutopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"

namespace Game {

using platform::Mathf;
using platform::Vector3;

namespace {
constexpr float kStuckSpeed = 1.0f;     // m/s of headway below which the car is held up
constexpr float kStuckSeconds = 1.5f;
constexpr float kReverseSeconds = 1.6f;
}  // namespace

void TrackAutopilot::Pedals(float wanted, float forwardSpeed, float& throttle, float& brake) {
    const float error = wanted - forwardSpeed;
    throttle = Mathf::Clamp01(error * 0.5f + 0.3f);
    if (error > 2.0f) throttle = 1.0f;
    // Brake only while rolling forward: at a standstill the pedal would select reverse.
    brake = error < -1.5f && forwardSpeed > 0.5f ? Mathf::Clamp01(-error * 0.15f) : 0.0f;
    if (brake > 0.0f) throttle = 0.0f;
}

void TrackAutopilot::FixedUpdate() {
    const platform::Transform& t = GetTransform();
    const float dt = platform::Time::FixedDeltaTime();
    const Vector3 pos = t.Position();
    Vector3 velocity = Vector3::zero;
    if (auto* body = GetComponent<platform::Rigidbody>()) velocity = body->Velocity();
    const float forwardSpeed = Vector3::Dot(velocity, t.Forward());
    const float heading = Vector3::SignedAngle(Vector3::forward, Velk::VectorExtentions::ZeroHeight(t.Forward()), Vector3::up);
    handBrake_ = false;

    if (pos.z > StopDistance) {
        acceleration_ = 0.0f;
        brake_ = forwardSpeed > 0.5f ? 1.0f : 0.0f;
        handBrake_ = forwardSpeed <= 0.5f;
        horizontal_ = Mathf::Clamp(-heading * SteerPerDegree, -1.0f, 1.0f);
        return;
    }

    if (reverseFor_ > 0.0f) {
        // Backing off: brake through to reverse, wheel turned away from the line.
        reverseFor_ -= dt;
        acceleration_ = 0.0f;
        brake_ = 1.0f;
        horizontal_ = reverseSteer_;
        return;
    }

    // Aim at the plan's line a little ahead; hold straight on ramps and jumps.
    const float speed = std::max(0.0f, forwardSpeed);
    const float ahead = std::max(MinLookAhead, speed * LookAheadSeconds);
    const float aimX = Plan.XAt(pos.z + ahead);
    float wanted = std::atan2(aimX - pos.x, ahead) * Mathf::Rad2Deg;
    const bool straight = Plan.StraightAt(pos.z);
    if (straight) wanted = Mathf::Clamp(wanted, -4.0f, 4.0f);
    float steer = (wanted - heading) * SteerPerDegree;
    // Faster, the same wheel turns the car harder.
    steer /= 1.0f + speed / 20.0f;
    horizontal_ = Mathf::Clamp(steer, straight ? -0.3f : -1.0f, straight ? 0.3f : 1.0f);

    Pedals(Plan.SpeedAt(pos.z), forwardSpeed, acceleration_, brake_);

    // Held up against something: after a while, back off a little and try again.
    if (acceleration_ > 0.5f && velocity.z < kStuckSpeed)
        stuckFor_ += dt;
    else
        stuckFor_ = std::max(0.0f, stuckFor_ - dt);
    if (stuckFor_ > kStuckSeconds) {
        stuckFor_ = 0.0f;
        reverseFor_ = kReverseSeconds;
        ++recoveries_;
        // Reversing with the wheel the other way points the nose towards the line.
        reverseSteer_ = aimX > pos.x ? -1.0f : 1.0f;
        if (std::fabs(aimX - pos.x) < 0.5f) reverseSteer_ = recoveries_ % 2 ? 1.0f : -1.0f;
    }
}

}  // namespace Game
