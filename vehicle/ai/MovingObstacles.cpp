#include "vehicle/ai/MovingObstacles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velk {

using platform::Vector3;

namespace {

constexpr float kCreepSpeed = 6.0f;      // m/s: a slower car is taken to speed up once it goes
constexpr float kTimeMargin = 0.8f;      // s kept clear either side of the mover's pass
constexpr float kAcrossMargin = 1.5f;    // m either side of the car's own width
constexpr float kStopGap = 2.5f;         // m between the stopped nose and the mover's path
constexpr float kCommitted = 0.5f;       // m: a nose this near (or on) the path goes on across
constexpr float kBraking = 4.5f;         // m/s^2 planned for stopping
constexpr float kMinLookOut = 40.0f;     // m of road always watched, beyond the stopping distance
constexpr float kLookOutPastStop = 25.0f;
constexpr float kStanding = 0.5f;        // m/s: a mover standing still is left to the ordinary senses
constexpr float kAbove = 4.0f;           // m of height between the boxes over which they do not meet

std::vector<platform::Ref<IMovingObstacle>>& Registry() {
    static std::vector<platform::Ref<IMovingObstacle>> listed;
    return listed;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

namespace MovingObstacles {

void Add(IMovingObstacle& obstacle) {
    auto& listed = Registry();
    std::erase_if(listed, [](const platform::Ref<IMovingObstacle>& r) { return !r; });
    for (const auto& r : listed)
        if (r.Get() == &obstacle) return;
    listed.emplace_back(&obstacle);
}

const std::vector<MovingBox>& InPlay() {
    static std::vector<MovingBox> boxes;
    boxes.clear();
    for (const auto& r : Registry()) {
        MovingBox box;
        if (const IMovingObstacle* o = r.Get(); o && o->Where(box)) boxes.push_back(box);
    }
    return boxes;
}

std::size_t Listed() {
    auto& listed = Registry();
    std::erase_if(listed, [](const platform::Ref<IMovingObstacle>& r) { return !r; });
    return listed.size();
}

}  // namespace MovingObstacles

CrossingCall CrossingAhead(Vector3 position, Vector3 direction, float speed, float halfLength, float halfWidth,
                           const MovingBox& mover) {
    CrossingCall call;
    direction.y = 0.0f;
    if (!Finite(position) || !Finite(direction) || !Finite(mover.centre) || !Finite(mover.halfSize) ||
        !Finite(mover.velocity) || !(direction.SqrMagnitude() > 1e-6f))
        return call;
    direction = direction.Normalized();
    if (mover.velocity.Magnitude() < kStanding) return call;
    if (std::fabs(mover.centre.y - position.y) > std::fabs(mover.halfSize.y) + kAbove) return call;
    const Vector3 across{direction.z, 0.0f, -direction.x};
    const Vector3 h{std::fabs(mover.halfSize.x), std::fabs(mover.halfSize.y), std::fabs(mover.halfSize.z)};
    const Vector3 to = mover.centre - position;

    // Along our way: where its path begins and ends.
    const float along = Vector3::Dot(to, direction);
    const float alongHalf = h.x * std::fabs(direction.x) + h.z * std::fabs(direction.z);
    const float near = along - alongHalf - halfLength;  // our nose to its path
    const float far = along + alongHalf + halfLength;   // our centre until our tail is across
    const float v = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
    if (far < 0.0f || near < kCommitted) return call;  // behind us, or we are on it: go on across
    if (near > std::max(kMinLookOut, v * v / (2.0f * kBraking) + kLookOutPastStop)) return call;

    // Across our way: when it is in our lane.
    const float side = Vector3::Dot(to, across);
    const float lane = h.x * std::fabs(across.x) + h.z * std::fabs(across.z) + std::max(halfWidth, 0.0f) + kAcrossMargin;
    const float sideSpeed = Vector3::Dot(mover.velocity, across);
    float inFrom, inTo;
    if (std::fabs(sideSpeed) < 0.05f) {
        if (std::fabs(side) > lane) return call;
        inFrom = -1e9f, inTo = 1e9f;
    } else {
        // side + sideSpeed * t within [-lane, lane]
        inFrom = (-lane - side) / sideSpeed;
        inTo = (lane - side) / sideSpeed;
        if (inFrom > inTo) std::swap(inFrom, inTo);
    }
    // When we would be on its path, at our speed or at least a creep.
    const float going = std::max(v, kCreepSpeed);
    const float weFrom = near / going - kTimeMargin, weTo = far / going + kTimeMargin;
    if (inFrom >= weTo || inTo <= weFrom) return call;

    call.wait = true;
    call.stopIn = near - kStopGap;
    call.speedCap = StoppingSpeed(call.stopIn);
    return call;
}

float StoppingSpeed(float metres) {
    return std::isfinite(metres) ? std::sqrt(2.0f * kBraking * std::max(0.0f, metres)) : 0.0f;
}

float BrakeToCap(float speed, float cap) {
    if (!std::isfinite(speed) || !std::isfinite(cap) || speed <= cap) return 0.0f;
    return std::clamp(0.3f + (speed - cap) * 0.35f, 0.0f, 1.0f);
}

CrossingCall CrossingAhead(Vector3 position, Vector3 direction, float speed, float halfLength, float halfWidth) {
    CrossingCall strictest;
    for (const MovingBox& box : MovingObstacles::InPlay()) {
        const CrossingCall call = CrossingAhead(position, direction, speed, halfLength, halfWidth, box);
        if (call.wait && (!strictest.wait || call.speedCap < strictest.speedCap)) strictest = call;
    }
    return strictest;
}

}  // namespace Velk
