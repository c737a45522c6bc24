#include "vehicle/ai/RaceAIControl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/Settings.h"

namespace Velk {

using platform::Vector3;

namespace {

constexpr float kThrottleGain = 4.0f;
constexpr float kMoveBack = 40.0f;
constexpr float kQueueGap = 2.0f;       // metres left to the car in front when waiting for a crossing
constexpr float kQueueBraking = 9.0f;   // m/s^2 the car in front may stop at  // metres back down the route when there is no checkpoint to go to

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }

// Signed degrees from the nose (local +z) to a flat local direction; 0 for none.
float NoseAngle(Vector3 local) {
    local.y = 0.0f;
    if (!(local.SqrMagnitude() > 1e-8f)) return 0.0f;
    return Finite(Vector3::SignedAngle(Vector3::forward, local, Vector3::up));
}

}  // namespace

void BaseAIControl::Hold() {
    acceleration_ = brakeReverse_ = horizontal_ = 0.0f;
    handBrake_ = true;
}

void BaseAIControl::SetVertical(float v) {
    v = Finite(v);
    acceleration_ = std::max(v, 0.0f);
    brakeReverse_ = std::max(-v, 0.0f);
}

namespace {
AITrigger* TriggerOf(platform::Collider& c) {
    auto* t = c.GetGameObject().GetComponent<AITrigger>();
    return t && t->Enabled() ? t : nullptr;
}
}  // namespace

void BaseAIControl::OnTriggerEnter(platform::Collider& other) {
    AITrigger* t = TriggerOf(other);
    if (!t) return;
    if (t == activeTrigger_.Get()) {
        ++insideActive_;
        return;
    }
    ChangeTrigger(t);
}

void BaseAIControl::OnTriggerExit(platform::Collider& other) {
    AITrigger* t = other.GetGameObject().GetComponent<AITrigger>();
    if (!t || t != activeTrigger_.Get()) return;
    if (--insideActive_ <= 0) ChangeTrigger(nullptr);
}

void BaseAIControl::ChangeTrigger(AITrigger* next) {
    AITrigger* old = activeTrigger_.Get();
    if (old && old->Boost() && boost_) boost_ = false;
    activeTrigger_ = next;
    hadTrigger_ = next != nullptr;
    insideActive_ = next ? 1 : 0;
    if (next && next->Boost() && platform::Random::Value01() < next->BoostProbability) boost_ = true;
}

float BaseAIControl::ZoneLimited(float limit) {
    // A zone removed while the car was in it lets the car go.
    if (hadTrigger_ && !activeTrigger_) {
        hadTrigger_ = false;
        insideActive_ = 0;
        boost_ = false;
    }
    AITrigger* zone = activeTrigger_.Get();
    return zone && zone->LimitsSpeed() ? std::min(limit, zone->SpeedLimit) : limit;
}

bool BaseAIControl::Bind() {
    car_ = GetComponent<CarController>();
    if (car_) car_->CarControl = static_cast<ICarControl*>(this);
    aiDetectionMask_ = 1 << (static_cast<int>(B::GameSettings().LayerForAiDetection) % 32);
    if (!AIConfigAsset) {
        platform::Log::Error("AIConfigAsset is Null");
        return false;
    }
    BaseAIConfig = AIConfigAsset->AIConfig;
    return true;
}

void BaseAIControl::Sanitize() {
    acceleration_ = Clamp(Finite(acceleration_), 0.0f, 1.0f);
    brakeReverse_ = Clamp(Finite(brakeReverse_), 0.0f, 1.0f);
    horizontal_ = Clamp(Finite(horizontal_), -1.0f, 1.0f);
}

bool PositioningAIControl::Finished() const {
    return AIPath && !AIPath->LoopedPath && AIPath->IsUsable() && ProgressDistance >= AIPath->Length();
}

float PositioningAIControl::Completion() const {
    if (!AIPath || !(AIPath->Length() > 0.0f)) return 0.0f;
    return Clamp(ProgressDistance / AIPath->Length(), 0.0f, 1.0f);
}

void PositioningAIControl::AdvanceProgress(float step) {
    const Vector3 pos = GetTransform().Position();
    // Bounded: a route is walked at most once per step, in half-metre strides or longer.
    const float stride = std::max(Finite(step), 0.5f);
    const int most = static_cast<int>(std::min(4000.0f, AIPath->Length() / 0.5f + 2.0f));
    for (int i = 0; i < most && Vector3::Dot(ProgressPoint.Position - pos, ProgressPoint.Direction) < 0.0f; ++i) {
        ProgressDistance += stride;
        if (!AIPath->LoopedPath && ProgressDistance >= AIPath->Length()) {
            ProgressDistance = AIPath->Length();
            ProgressPoint = AIPath->GetRoutePoint(ProgressDistance);
            break;
        }
        ProgressPoint = AIPath->GetRoutePoint(ProgressDistance);
    }
    SpeedLimit = ProgressPoint.SpeedLimit;
}

float RaceAIControl::BendFactor(float angle, float lookAngle) {
    if (!(lookAngle > 0.0f)) return 1.0f;
    return std::min(std::fabs(1.0f - std::fabs(Finite(angle)) / lookAngle), 1.0f);
}

float RaceAIControl::AheadLimited(float target, float aheadSpeed, float distance, float aggressiveness,
                                  float rayLength) {
    float v = Finite(aheadSpeed);
    v += (target - v) * Clamp(Finite(aggressiveness), 0.0f, 1.0f);
    const float reach = rayLength > 0.0f ? Clamp((Finite(distance) - 2.0f) / rayLength, 0.0f, 1.0f) : 1.0f;
    v += (target - v) * reach;
    return std::min(target, v);
}

float RaceAIControl::PedalBalance(float want, float speed) {
    // At a standstill any wish to move is full throttle (and 0/0 is no wish).
    if (!(speed > 0.05f)) return want > 0.0f ? 1.0f : 0.0f;
    const float r = Finite(want / speed - 1.0f);
    // The throttle side with more gain: the plain ratio settles 10-15 % under the
    // limit, where the pedal only just balances the drag.
    return Clamp(r > 0.0f ? r * kThrottleGain : r, -1.0f, 1.0f);
}

void RaceAIControl::Start() {
    started_ = false;
    if (!AIPath) AIPath = AIPath::FirstPath();
    if (!AIPath || !AIPath->IsUsable()) {
        platform::Log::Error("AIPath not found");
        SetEnabled(false);
        return;
    }
    if (!AIConfigAsset) AIConfigAsset = AIPath->AIConfigAsset;
    if (!AIConfigAsset) {
        platform::Log::Error("AIConfig not found");
        SetEnabled(false);
        return;
    }
    if (!Bind()) {
        SetEnabled(false);
        return;
    }
    RecalculateProgress();
    const auto* race = dynamic_cast<const RaceAIConfigAsset*>(AIConfigAsset.get());
    RaceAIConfig = race ? race->RaceAIConfig : Velk::RaceAIConfig{};

    platform::Bounds bounds;
    if (car_) bounds = car_->Bounds();
    const Vector3 c = bounds.center, e = bounds.extents;
    const float h = RaceAIConfig.HitPointHeight;
    mainHitPoints_ = {Vector3{-(RaceAIConfig.OffsetForMainHitPoints + e.x), h, e.z},
                      Vector3{RaceAIConfig.OffsetForMainHitPoints + e.x, h, e.z}, Vector3{c.x, h, e.z + 1.0f}};
    additionalHitPoints_ = {Vector3{-(e.x + RaceAIConfig.OffsetForAdditionalHitPoints), h, -e.z},
                            Vector3{e.x + RaceAIConfig.OffsetForAdditionalHitPoints, h, -e.z}};
    carLength_ = 2.0f * e.z;
    carWidth_ = 2.0f * e.x;
    started_ = true;
}

void RaceAIControl::RecalculateProgress() {
    Relocate();
    reverse_ = false;
    reverseTimer_ = 0.0f;
}

void RaceAIControl::Relocate() {
    if (!AIPath || !AIPath->IsUsable()) return;
    const Vector3 pos = GetTransform().Position();
    const float length = AIPath->Length();
    float best = std::numeric_limits<float>::max(), at = 0.0f;
    // Every half metre from the start; long routes sample as many points as they need.
    const int samples = static_cast<int>(std::ceil(length / 0.5f));
    for (int i = 0; i <= samples; ++i) {
        const float d = static_cast<float>(i) * 0.5f;
        float l, r, s;
        const float u = (AIPath->GetRoutePosition(d, l, r, s) - pos).SqrMagnitude();
        if (u < best) best = u, at = d;
    }
    ProgressDistance = at;
    ProgressPoint = AIPath->GetRoutePoint(at);
}

Vector3 RaceAIControl::Flat(Vector3 worldPoint) const {
    Vector3 local = GetTransform().InverseTransformPoint(worldPoint);
    local.y = 0.0f;
    return local;
}

namespace {
double stepSeconds = 0.0;
long stepCount = 0;
}  // namespace

double RaceAIControl::StepSeconds() { return stepSeconds; }
long RaceAIControl::StepCount() { return stepCount; }

void RaceAIControl::FixedUpdate() {
    const auto from = std::chrono::steady_clock::now();
    Step();
    stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    ++stepCount;
}

void RaceAIControl::Step() {
    if (!started_ || !AIPath || !AIPath->IsUsable()) {
        Hold();
        return;
    }
    const float dt = platform::Time::FixedDeltaTime();
    const float speed = car_ ? Finite(car_->CurrentSpeed()) : 0.0f;
    handBrake_ = Finished();
    if (handBrake_) {
        acceleration_ = brakeReverse_ = horizontal_ = 0.0f;
        return;
    }
    // Moved far from its progress point (a respawn, a push): find itself again.
    if ((ProgressPoint.Position - GetTransform().Position()).SqrMagnitude() > 30.0f * 30.0f) Relocate();
    AdvanceProgress(speed * dt);
    SpeedLimit = ZoneLimited(SpeedLimit);
    if (reverse_) {
        reverseTimer_ += dt;
        if (reverseTimer_ >= BaseAIConfig.ReverseTime) {
            lastReverseTime_ = platform::Time::GameTime();
            reverseTimer_ = 0.0f;
            reverse_ = false;
        }
    } else {
        DriveForward(dt);
        const double now = platform::Time::GameTime();
        if (now - lastMainHitsTime_ >= RaceAIConfig.MainHitDellayTime) {
            lastMainHitsTime_ = now;
            CastFront();
        }
        if (now - lastAdditionalHitsTime_ >= RaceAIConfig.AdditionalHitDellayTime) {
            lastAdditionalHitsTime_ = now;
            CastRear();
        }
    }
    Sanitize();
}

void RaceAIControl::DriveForward(float dt) {
    const Velk::BaseAIConfig& cfg = BaseAIConfig;
    const float speed = car_ ? Finite(car_->CurrentSpeed()) : 0.0f;
    targetPoint_ = AIPath->GetRoutePoint(ProgressDistance + cfg.OffsetToTargetPoint + cfg.SpeedFactorToTargetPoint * speed);
    turnPredictionPoint_ =
        AIPath->GetRoutePoint(ProgressDistance + cfg.OffsetTurnPrediction + cfg.SpeedFactorToTurnPrediction * speed);

    const float bend = std::fabs(NoseAngle(Flat(turnPredictionPoint_.Position)));
    const float f = BendFactor(bend, cfg.LookAngleSppedFactor);
    float target = Clamp(cfg.MinSpeed + f * (SpeedLimit - cfg.MinSpeed), cfg.MinSpeed, cfg.MaxSpeed);
    if (AheadRB)
        target = AheadLimited(target, AheadRB->Velocity().Magnitude(), DistanceToAheadCollider,
                              RaceAIConfig.Aggressiveness, RaceAIConfig.ObstacleHitDistance);
    crossing_ = WatchCrossings ? CrossingAhead(GetTransform().Position(), ProgressPoint.Direction, speed,
                                               carLength_ * 0.5f, carWidth_ * 0.5f)
                               : CrossingCall{};
    if (crossing_.wait) {
        ++crossingWaitSteps_;
        // In a queue for the crossing: stopped behind the car in front, not at the line.
        // It needs its own stopping room too, so a car in front still going is no wall.
        if (AheadRB) {
            const float aheadSpeed = Finite(AheadRB->Velocity().Magnitude());
            const float room = DistanceToAheadCollider - kQueueGap + aheadSpeed * aheadSpeed / (2.0f * kQueueBraking);
            if (room < crossing_.stopIn) {
                crossing_.stopIn = room;
                crossing_.speedCap = StoppingSpeed(room);
            }
        }
        target = std::min(target, crossing_.speedCap);
    }
    SetVertical(PedalBalance(std::min(SpeedLimit, target), speed));
    if (const float brake = crossing_.wait ? BrakeToCap(speed, crossing_.speedCap) : 0.0f; brake > brakeReverse_) {
        acceleration_ = 0.0f;
        brakeReverse_ = brake;
    }
    // Stopped for the crossing: held there, which is no reason to back out.
    const bool heldForCrossing = crossing_.wait && target < 0.5f && speed < 1.0f;
    if (heldForCrossing) {
        acceleration_ = brakeReverse_ = 0.0f;
        handBrake_ = true;
    }

    // Sideways: round what the front rays see, back to the middle once the side is clear.
    const Hit &fl = MainHits[0], &fr = MainHits[1], &fc = MainHits[2];
    const float left = targetPoint_.OvertakeZoneLeft, right = targetPoint_.OvertakeZoneRight;
    float o = CurrentHorizontalOffset;
    if (fl.hit && fr.hit) {
        if (cfg.OffsetToTargetPoint != 0.0f)
            o = fl.distance < fr.distance ? right : -left;
        else
            o = -left;
    } else if (fl.hit) {
        o = right;
    } else if (fr.hit) {
        o = -left;
    } else if (fc.hit) {
        o = CurrentHorizontalOffset > 0.0f ? right : -left;
    } else if (!AdditionalHits[0].hit && CurrentHorizontalOffset > 0.0f) {
        o = 0.0f;
    } else if (!AdditionalHits[1].hit && CurrentHorizontalOffset < 0.0f) {
        o = 0.0f;
    }
    const float rate = AheadRB && RaceAIConfig.ObstacleHitDistance > 0.0f
                           ? Clamp(1.0f - DistanceToAheadCollider / RaceAIConfig.ObstacleHitDistance, 0.0f, 1.0f)
                           : 0.2f;
    const float most = rate * dt * RaceAIConfig.ChangeHorizontalOffsetSpeed;
    CurrentHorizontalOffset += Clamp(o - CurrentHorizontalOffset, -most, most);
    CurrentHorizontalOffset = Clamp(Finite(CurrentHorizontalOffset), -left, std::max(-left, right));

    const Vector3 sideways = Vector3::Cross(GetTransform().Up(), targetPoint_.Direction);
    HorizontalOffset = sideways * CurrentHorizontalOffset;
    const float steerAngle = NoseAngle(Flat(targetPoint_.Position + HorizontalOffset));
    const float maxSteer = car_ && car_->Steer.MaxSteerAngle > 1.0f ? car_->Steer.MaxSteerAngle : 25.0f;
    horizontal_ = Clamp(steerAngle / maxSteer * cfg.SetSteerAngleMultiplayer, -1.0f, 1.0f);
    if (heldForCrossing) {
        stuckFor_ = reverseTimer_ = 0.0f;
        return;
    }
    StuckCheck(dt);
}

void RaceAIControl::StuckCheck(float dt) {
    const Velk::BaseAIConfig& cfg = BaseAIConfig;
    const float speed = car_ ? Finite(car_->CurrentSpeed()) : 0.0f;
    const bool stuck = speed < 1.0f && acceleration_ + brakeReverse_ > 0.1f;
    stuckFor_ = stuck ? stuckFor_ + dt : 0.0f;
    longestStuck_ = std::max(longestStuck_, stuckFor_);
    // Backing out did not free it (on its side, wedged): a repair, however the timers stand.
    if (stuckFor_ > cfg.ReverseWaitTime + cfg.ReverseTime + cfg.BetweenReverseTimeForReset) {
        Repair();
        return;
    }
    if (!stuck) {
        reverseTimer_ = 0.0f;
    } else if (reverseTimer_ < cfg.ReverseWaitTime) {
        reverseTimer_ += dt;
    } else if (platform::Time::GameTime() - lastReverseTime_ > cfg.BetweenReverseTimeForReset) {
        reverseTimer_ = 0.0f;
        reverse_ = true;
        horizontal_ = -horizontal_;
        brakeReverse_ = acceleration_ + brakeReverse_;
        acceleration_ = 0.0f;
        ++backOuts_;
    } else {
        Repair();
    }
}

void RaceAIControl::Repair() {
    acceleration_ = brakeReverse_ = horizontal_ = 0.0f;
    ++repairs_;
    stuckFor_ = 0.0f;
    const Vector3 before = GetTransform().Position();
    if (car_) car_->RestoreVehicle();
    // Nowhere to be put back to (a level without checkpoints): back down its own
    // route for another run-up, the way it was going.
    platform::Rigidbody* body = car_ ? car_->RB() : nullptr;
    if (body && AIPath && AIPath->IsUsable() && (GetTransform().Position() - before).SqrMagnitude() < 1.0f) {
        const RoutePoint back = AIPath->GetRoutePoint(std::max(0.0f, ProgressDistance - kMoveBack));
        Vector3 heading = back.Direction;
        heading.y = 0.0f;
        const platform::Quaternion rotation = heading.SqrMagnitude() > 1e-6f
                                                  ? platform::Quaternion::LookRotation(heading.Normalized(), Vector3::up)
                                                  : GetTransform().Rotation();
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
        body->SetPosition(back.Position + Vector3::up);
        body->SetRotation(rotation);
        GetTransform().SetPositionAndRotation(back.Position + Vector3::up, rotation);
    }
    RecalculateProgress();
}

void RaceAIControl::CastFront() {
    const platform::Transform& t = GetTransform();
    AheadRB = nullptr;
    DistanceToAheadCollider = std::numeric_limits<float>::max();
    platform::Rigidbody* own = car_ ? car_->RB() : nullptr;
    const float reach = RaceAIConfig.ObstacleHitDistance;
    // The rays only read the scene: one sync for all of them.
    const platform::Physics::QueryBatch batch;
    for (std::size_t j = 0; j < mainHitPoints_.size(); ++j) {
        const Vector3 origin = t.TransformPoint(mainHitPoints_[j]);
        const Vector3 local{-mainHitPoints_[j].x * RaceAIConfig.OffsetForMainHitDirections, 0.0f, reach};
        const Vector3 dir = j == 2 ? t.Forward() : t.TransformDirection(local.Normalized());
        const float length = j == 2 ? reach * 0.5f : reach;
        platform::RaycastHit hit;
        MainHits[j] = {};
        if (!platform::Physics::Raycast(origin, dir, hit, length, aiDetectionMask_,
                                        platform::QueryTriggerInteraction::Collide))
            continue;
        platform::Rigidbody* body = hit.GetRigidbody();
        if (body && body == own) continue;
        MainHits[j] = {true, hit.distance};
        if (hit.distance < DistanceToAheadCollider) {
            DistanceToAheadCollider = hit.distance;
            AheadRB = body;
        }
    }
}

void RaceAIControl::CastRear() {
    const platform::Transform& t = GetTransform();
    platform::Rigidbody* own = car_ ? car_->RB() : nullptr;
    const float length = RaceAIConfig.ObstacleHitDistance + carLength_;
    const platform::Physics::QueryBatch batch;
    for (std::size_t j = 0; j < additionalHitPoints_.size(); ++j) {
        platform::RaycastHit hit;
        AdditionalHits[j] = {};
        if (platform::Physics::Raycast(t.TransformPoint(additionalHitPoints_[j]), t.Forward(), hit, length,
                                       aiDetectionMask_, platform::QueryTriggerInteraction::Collide) &&
            !(hit.GetRigidbody() && hit.GetRigidbody() == own))
            AdditionalHits[j] = {true, hit.distance};
    }
}

}  // namespace Velk
