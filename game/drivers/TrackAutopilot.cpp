#include "game/drivers/TrackAutopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/screens/AdditiveUI.h"
#include "game/screens/RespawnBtn.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"
#include "vehicle/VehicleController.h"

namespace Game {

using platform::Mathf;
using platform::Vector3;

namespace {
constexpr float kStuckSpeed = 1.0f;     // m/s of headway below which the car is held up
constexpr float kStuckSeconds = 1.5f;
constexpr float kReverseSeconds = 1.6f;

// Other cars: centre to centre across below which one is on our line, and
// the room taken to go round one.
constexpr float kOnLine = 2.8f;
constexpr float kPassAcross = 3.4f;
constexpr float kCarHalfWidth = 1.2f;
constexpr float kCarHalfLength = 2.3f;
constexpr float kAlongside = 6.0f;       // metres either way along the road that are side by side
constexpr float kFollowGap = 9.0f;       // metres kept behind a car waited for
constexpr float kMinLookOut = 28.0f;     // metres ahead always watched
constexpr float kLookOutSeconds = 2.5f;
constexpr float kNoSwerveBefore = 45.0f;  // no going round within this of a ramp or jump (back on line in time)
constexpr float kWaitLimit = 8.0f;       // seconds behind a car that does not move off
constexpr float kUnderWay = 8.0f;        // m/s along the road of a car that is on its way

// Lost: on its roof or side this long, or no headway this long for all its backing off.
constexpr float kUpsideDownUp = 0.3f;    // the car's up vector's height below which it lies over
constexpr float kUpsideDownSeconds = 2.5f;
constexpr float kNoHeadwaySeconds = 9.0f;
constexpr float kHeadwayMetres = 4.0f;
constexpr float kRescueSettleSeconds = 3.0f;
constexpr float kRescueHoldSeconds = 1.0f;
constexpr float kStraightHoldDegrees = 25.0f;
constexpr float kPutBackMetres = 10.0f;

// Whether the road across [x0, x1] from z0 to z1 is clear of what must not be hit.
bool RoomAt(const TrackPlan& plan, float x0, float x1, float z0, float z1) {
    if (x0 < -plan.roadHalfWidth || x1 > plan.roadHalfWidth) return false;
    for (const auto& f : plan.footprints)
        if (f.hard && f.z1 >= z0 && f.z0 <= z1 && f.x1 >= x0 && f.x0 <= x1) return false;
    return true;
}

bool StraightWithin(const TrackPlan& plan, float z0, float z1) {
    for (const auto& s : plan.stretches)
        if (s.straight && s.to >= z0 && s.from <= z1) return true;
    return false;
}

}  // namespace

bool TrackAutopilot::PlainFromEnvironment() {
    const char* plain = std::getenv("CRUMPLE_AUTOPILOT_PLAIN");
    return plain && std::string(plain) == "1";
}

TrackAutopilot::TrafficCall TrackAutopilot::AroundCars(const TrackPlan& plan, Vector3 pos, float forwardSpeed,
                                                       std::span<const OtherCar> cars, float waitedFor) {
    TrafficCall call;
    const float reach = std::max(kMinLookOut, std::max(0.0f, forwardSpeed) * kLookOutSeconds);
    const OtherCar* nearest = nullptr;
    float nearestGap = 1e9f;
    for (const auto& c : cars) {
        if (!std::isfinite(c.position.x) || !std::isfinite(c.position.z)) continue;
        // Ahead, or still alongside while we go round it.
        const float gap = c.position.z - pos.z;
        if (gap <= -kAlongside || gap > reach) continue;
        // On our line where it is, or across the road from where we are now.
        const float lineX = plan.XAt(c.position.z);
        if (std::fabs(c.position.x - lineX) > kOnLine && std::fabs(c.position.x - pos.x) > kOnLine) continue;
        if (gap < nearestGap) nearestGap = gap, nearest = &c;
    }
    if (!nearest) return call;
    const Vector3 at = nearest->position;
    const float speedZ = std::isfinite(nearest->velocity.z) ? nearest->velocity.z : 0.0f;
    const float lineX = plan.XAt(at.z);

    // Round it, on the side with room, unless a ramp or jump is too near to be
    // lined up for again; a car that does not move off is gone round anyway.
    const bool jumpNear = StraightWithin(plan, pos.z, at.z + kNoSwerveBefore);
    if (!jumpNear || waitedFor > kWaitLimit) {
        const float zFrom = std::min(pos.z, at.z) - 2.0f, zTo = at.z + 8.0f;
        float best = 1e9f;
        for (float side : {at.x >= lineX ? -1.0f : 1.0f, at.x >= lineX ? 1.0f : -1.0f}) {
            const float x = at.x + side * kPassAcross;
            if (!RoomAt(plan, x - kCarHalfWidth, x + kCarHalfWidth, zFrom, zTo)) continue;
            if (std::fabs(x - lineX) < std::fabs(best)) best = x - lineX;
        }
        if (best < 1e8f) {
            call.shift = best;
            call.aimX = lineX + best;
            call.passing = true;
            // Still behind it: not faster than leaves time to move across.
            if (nearestGap > 1.0f) {
                const float across = std::fabs(pos.x - call.aimX);
                const float room = std::max(0.0f, nearestGap - 3.0f);
                call.speedCap = std::max(speedZ, 0.0f) + (across > 0.8f ? 4.0f + room * 0.5f : 8.0f + room);
            }
            return call;
        }
    }
    // Already beside it: braking now would only hold it there.
    if (nearestGap <= kAlongside) return call;
    // No way round, but it is under way: it is over before we get there, and
    // braking on a run-up with others about only gets us hit.
    if (speedZ > kUnderWay && nearestGap > kFollowGap * 2.0f) return call;
    // No way round: keep the gap behind it, stopped behind a car that stands.
    call.waiting = true;
    call.speedCap = std::max(0.0f, std::max(speedZ, 0.0f) + (nearestGap - kFollowGap) * 0.6f);
    return call;
}

void TrackAutopilot::Pedals(float wanted, float forwardSpeed, float& throttle, float& brake) {
    const float error = wanted - forwardSpeed;
    throttle = Mathf::Clamp01(error * 0.5f + 0.3f);
    if (error > 2.0f) throttle = 1.0f;
    // Brake only while rolling forward: at a standstill the pedal would select reverse.
    brake = error < -1.5f && forwardSpeed > 0.5f ? Mathf::Clamp01(-error * 0.15f) : 0.0f;
    if (brake > 0.0f) throttle = 0.0f;
}

void TrackAutopilot::LookForCars(Vector3 pos, float forwardSpeed) {
    traffic_ = {};
    if (!WatchCars) return;
    // Every car's body in a box down the road ahead of us.
    const float reach = std::max(kMinLookOut, std::max(0.0f, forwardSpeed) * kLookOutSeconds);
    const Vector3 centre{pos.x, pos.y, pos.z + reach * 0.5f};
    const Vector3 half{Plan.roadHalfWidth + 2.0f, 4.0f, reach * 0.5f + 1.0f};
    const platform::Rigidbody* own = GetComponent<platform::Rigidbody>();
    std::vector<OtherCar> cars;
    std::vector<const platform::Rigidbody*> seen;
    // Only cars' colliders are worth the exact test: the box also holds the
    // road, the ground and every prop along it.
    std::vector<std::pair<const platform::Rigidbody*, bool>> isCar;
    const auto carsOnly = [&](const platform::Collider& c) {
        const platform::Rigidbody* body = c.AttachedRigidbody();
        if (!body || body == own) return false;
        for (const auto& [b, car] : isCar)
            if (b == body) return car;
        const bool car = body->GetComponent<Velk::VehicleController>() != nullptr;
        isCar.emplace_back(body, car);
        return car;
    };
    for (platform::Collider* collider : platform::Physics::OverlapBoxWhere(centre, half, carsOnly)) {
        platform::Rigidbody* body = collider ? collider->AttachedRigidbody() : nullptr;
        if (!body || body == own || std::find(seen.begin(), seen.end(), body) != seen.end()) continue;
        seen.push_back(body);
        if (!body->GetComponent<Velk::VehicleController>()) continue;
        cars.push_back({body->GetTransform().Position(), body->Velocity()});
    }
    traffic_ = AroundCars(Plan, pos, forwardSpeed, cars, waitedFor_);
}

void TrackAutopilot::Rescue() {
    auto* car = GetComponent<Velk::VehicleController>();
    if (!car) return;
    ++rescues_;
    ++rescuesHere_;
    static const bool trace = std::getenv("CRUMPLE_LEVEL_TRACE") != nullptr;
    if (trace)
        std::printf("  driver at z %7.2f: asks for the car back (%s)\n", GetTransform().Position().z,
                    upsideDownFor_ > kUpsideDownSeconds ? "on its roof" : "stuck");
    sinceRescue_ = 0.0f;
    upsideDownFor_ = noHeadwayFor_ = stuckFor_ = reverseFor_ = 0.0f;
    // A checkpoint level has the overlay's respawn button: a tap takes the car,
    // repaired, back to its last checkpoint.
    if (AdditiveUI* ui = AdditiveUI::Instance(); ui && ui->respawnOnCheckpointBtn) {
        RespawnBtn& button = *ui->respawnOnCheckpointBtn;
        if (button.GetGameObject().ActiveInHierarchy() && button.Interactable()) {
            button.onClick.Invoke();
            return;
        }
    }
    // Elsewhere first the reset key (the one the respawn button takes over on
    // a checkpoint level): the car back on its wheels where it is.
    const platform::Transform& t = GetTransform();
    const float heading = Vector3::SignedAngle(Vector3::forward, Velk::VectorExtentions::ZeroHeight(t.Forward()), Vector3::up);
    if (rescuesHere_ == 1 && std::fabs(heading) < 100.0f) {
        car->ResetVehicle();
        return;
    }
    // Lost again there, or facing back up the road: the repair, as the rivals
    // get it; with no checkpoint to go back to, back on the line a little way
    // up the road, facing down it.
    const Vector3 before = t.Position();
    car->RestoreVehicle();
    platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
    if (!body || (GetTransform().Position() - before).SqrMagnitude() > 1.0f) return;
    const float z = before.z - kPutBackMetres;
    // On the road, whatever line it was holding: never over a barrier or the bounds.
    const float edge = std::max(0.0f, Plan.roadHalfWidth - kCarHalfWidth);
    const Vector3 at{std::clamp(Plan.XAt(z), -edge, edge), std::max(before.y, 0.0f) + 1.0f, z};
    const platform::Quaternion facing = platform::Quaternion::identity;
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);
    body->SetPosition(at);
    body->SetRotation(facing);
    GetTransform().SetPositionAndRotation(at, facing);
}

void TrackAutopilot::WatchForLost(float dt, Vector3 pos) {
    sinceRescue_ += dt;
    // Just put back (perhaps well up the road): headway counts from there.
    if (sinceRescue_ < kRescueSettleSeconds) headwayZ_ = pos.z;
    if (!AskForRescue || sinceRescue_ < kRescueSettleSeconds) return;
    // A line held off the road on purpose is no road to be put back on.
    if (std::fabs(Plan.XAt(pos.z)) > Plan.roadHalfWidth) return;
    upsideDownFor_ = GetTransform().Up().y < kUpsideDownUp ? upsideDownFor_ + dt : 0.0f;
    if (pos.z > headwayZ_ + kHeadwayMetres) {
        headwayZ_ = pos.z;
        noHeadwayFor_ = 0.0f;
        // Clear of where it was lost: the next time starts with the reset key again.
        if (pos.z > lostAtZ_ + 2.0f * kPutBackMetres) rescuesHere_ = 0;
    } else {
        // Behind a car that does not move off, the clock runs at half speed: it
        // has its own way back (its repair) before ours is asked for. Waiting
        // for a train to go by is no sign of being lost.
        if (!crossing_.wait) noHeadwayFor_ += traffic_.waiting ? dt * 0.5f : dt;
    }
    if (upsideDownFor_ > kUpsideDownSeconds || noHeadwayFor_ > kNoHeadwaySeconds) {
        if (rescuesHere_ == 0) lostAtZ_ = pos.z;
        Rescue();
    }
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

    const TrafficCall was = traffic_;
    LookForCars(pos, forwardSpeed);
    // CRUMPLE_LEVEL_TRACE also prints when the driver starts waiting or going round.
    static const bool trace = std::getenv("CRUMPLE_LEVEL_TRACE") != nullptr;
    if (trace && (was.waiting != traffic_.waiting || was.passing != traffic_.passing))
        std::printf("  driver at z %7.2f x %6.2f: %s\n", pos.z, pos.x,
                    traffic_.waiting ? "waits behind a car" : traffic_.passing ? "goes round a car" : "road clear");
    const bool wasForCrossing = crossing_.wait;
    // Along the road here: a train crossing it is timed against this way.
    const Vector3 roadAhead{Plan.XAt(pos.z + 5.0f) - Plan.XAt(pos.z), 0.0f, 5.0f};
    crossing_ = WatchCrossings ? Velk::CrossingAhead(pos, roadAhead, forwardSpeed, kCarHalfLength, kCarHalfWidth)
                               : Velk::CrossingCall{};
    if (trace && wasForCrossing != crossing_.wait)
        std::printf("  driver at z %7.2f x %6.2f: %s\n", pos.z, pos.x,
                    crossing_.wait ? "waits for the crossing" : "crossing clear");
    if (crossing_.wait) ++crossingWaitSteps_;
    waitedFor_ = traffic_.waiting ? waitedFor_ + dt : 0.0f;
    if (traffic_.waiting) ++waitedSteps_;
    if (traffic_.passing) ++passedSteps_;
    WatchForLost(dt, pos);
    if (sinceRescue_ < kRescueHoldSeconds) {
        // Pedals off while the car is put back.
        acceleration_ = brake_ = horizontal_ = 0.0f;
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
    const float aimX = traffic_.passing ? traffic_.aimX : Plan.XAt(pos.z + ahead);
    float wanted = std::atan2(aimX - pos.x, ahead) * Mathf::Rad2Deg;
    // Turned well away from the road (spun round, put back on its wheels facing
    // the verge) it steers fully back, even where the line holds it straight.
    const bool straight = Plan.StraightAt(pos.z) && std::fabs(heading) < kStraightHoldDegrees;
    if (straight) wanted = Mathf::Clamp(wanted, -4.0f, 4.0f);
    float steer = (wanted - heading) * SteerPerDegree;
    // Faster, the same wheel turns the car harder.
    steer /= 1.0f + speed / 20.0f;
    horizontal_ = Mathf::Clamp(steer, straight ? -0.3f : -1.0f, straight ? 0.3f : 1.0f);

    const float wantedSpeed = std::min({Plan.SpeedAt(pos.z), traffic_.speedCap, crossing_.speedCap});
    Pedals(wantedSpeed, forwardSpeed, acceleration_, brake_);
    if (const float firm = crossing_.wait ? Velk::BrakeToCap(forwardSpeed, crossing_.speedCap) : 0.0f; firm > brake_) {
        acceleration_ = 0.0f;
        brake_ = firm;
    }
    if ((traffic_.waiting || crossing_.wait) && wantedSpeed < 0.5f && forwardSpeed <= 0.5f) {
        // Stood behind a car that stands, or at the crossing: held, not creeping on.
        acceleration_ = brake_ = 0.0f;
        handBrake_ = true;
    }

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
