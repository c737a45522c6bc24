#pragma once
// The racing computer driver: aims at a point ahead on its route, slows for
// bends, speed limits and cars in front, moves sideways within the route's
// overtaking room to pass, sees other cars with short rays, stops short of a
// level crossing while a train would be on it (queueing behind the car in
// front), and backs out or asks for a repair when it gets stuck. A car reads
// its pedals every step.
#include <array>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/ICarControl.h"
#include "vehicle/ai/AIConfig.h"
#include "vehicle/ai/AIPath.h"
#include "vehicle/ai/AITrigger.h"
#include "vehicle/ai/MovingObstacles.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace platform {
class Rigidbody;
}

namespace Velk {

class CarController;

class BaseAIControl : public platform::Behaviour, public ICarControl, public IComputerDriver {
public:
    std::shared_ptr<const BaseAIConfigAsset> AIConfigAsset;
    Velk::BaseAIConfig BaseAIConfig;

    float Acceleration() const override { return acceleration_; }
    float BrakeReverse() const override { return brakeReverse_; }
    float Horizontal() const override { return horizontal_; }
    float Pitch() const override { return 0.0f; }
    bool HandBrake() const override { return handBrake_; }
    bool Boost() const override { return boost_; }
    void SetHandBrake(bool on) { handBrake_ = on; }
    // Pedals and wheel released, hand brake on: a car waiting to start.
    void Hold();

    float Vertical() const { return acceleration_ + brakeReverse_; }
    void SetVertical(float v);

    CarController* Car() const { return car_.Get(); }
    // Before the car's own step reads the pedals.
    int ExecutionOrder() const override { return -200; }

    // The zone the car is in (boost, speed), or none.
    AITrigger* ActiveTrigger() const { return activeTrigger_.Get(); }
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

protected:
    // Takes the car on this object and becomes its control; false without a settings asset.
    bool Bind();
    // `limit` held down to the active zone's speed.
    float ZoneLimited(float limit);
    // Every value the car reads is finite and within its range.
    void Sanitize();

    float acceleration_ = 0.0f, brakeReverse_ = 0.0f, horizontal_ = 0.0f;
    bool handBrake_ = false, boost_ = false;
    platform::Ref<CarController> car_;
    int aiDetectionMask_ = 0;

private:
    void ChangeTrigger(AITrigger* next);
    platform::Ref<AITrigger> activeTrigger_;
    // The car's colliders inside the active zone: it has left when none is.
    int insideActive_ = 0;
    bool hadTrigger_ = false;
};

class PositioningAIControl : public BaseAIControl {
public:
    platform::Ref<Velk::AIPath> AIPath;
    float SpeedLimit = 0.0f;
    float ProgressDistance = 0.0f;
    RoutePoint ProgressPoint;

    bool Finished() const;
    // How far along the route, 0 to 1 (1 once finished).
    float Completion() const;

protected:
    // Moves the progress point past the car.
    void AdvanceProgress(float step);
};

class RaceAIControl : public PositioningAIControl, public IPathFollowingDriver, public IRestoreProgress {
public:
    Velk::RaceAIConfig RaceAIConfig;

    void Start() override;
    void FixedUpdate() override;
    void RecalculateProgress() override;

    const RoutePoint& TargetPoint() const { return targetPoint_; }
    const RoutePoint& TurnPredictionPoint() const { return turnPredictionPoint_; }
    float CurrentHorizontalOffset = 0.0f;
    platform::Vector3 HorizontalOffset = platform::Vector3::zero;

    platform::Ref<platform::Rigidbody> AheadRB;
    float DistanceToAheadCollider = 0.0f;

    bool Reverse() const { return reverse_; }
    float ReverseTimer() const { return reverseTimer_; }
    // Times it backed out and times it asked for a repair.
    int BackOuts() const { return backOuts_; }
    int Repairs() const { return repairs_; }
    // Longest stretch of game time it made no headway while wanting to.
    float LongestStuck() const { return longestStuck_; }
    bool Started() const { return started_; }
    // Whether it waits for a train (or anything else moving across its way)
    // that would be on the crossing when it got there.
    bool WatchCrossings = true;
    const CrossingCall& Crossing() const { return crossing_; }
    int CrossingWaitSteps() const { return crossingWaitSteps_; }

    // The bend factor for a look-ahead `angle` degrees off the nose: 1 straight
    // ahead, 0 at `lookAngle`, back to 1 at twice that and beyond.
    static float BendFactor(float angle, float lookAngle);
    // Target speed with a car ahead going `aheadSpeed` at `distance` metres.
    static float AheadLimited(float target, float aheadSpeed, float distance, float aggressiveness, float rayLength);
    // The throttle/brake balance for `want` m/s at `speed` m/s, in [-1, 1].
    static float PedalBalance(float want, float speed);

    // Wall time spent in the drivers' physics steps, and how many steps, since the start.
    static double StepSeconds();
    static long StepCount();

    struct Hit {
        bool hit = false;
        float distance = 0.0f;
    };
    std::array<Hit, 3> MainHits;        // front left, front right, front centre
    std::array<Hit, 2> AdditionalHits;  // rear left, rear right

private:
    void Step();
    void DriveForward(float dt);
    void CastFront();
    void CastRear();
    void StuckCheck(float dt);
    // The progress point found again where the car is, its reversing left as it was.
    void Relocate();
    // Pedals released and the car repaired and put back (its last checkpoint or start).
    void Repair();
    platform::Vector3 Flat(platform::Vector3 worldPoint) const;

    RoutePoint targetPoint_, turnPredictionPoint_;
    std::array<platform::Vector3, 3> mainHitPoints_{};
    std::array<platform::Vector3, 2> additionalHitPoints_{};
    float carLength_ = 4.0f, carWidth_ = 2.0f;
    CrossingCall crossing_;
    int crossingWaitSteps_ = 0;
    double lastMainHitsTime_ = -1e9, lastAdditionalHitsTime_ = -1e9;
    // Never backed out yet: the first time it sticks it backs out rather than
    // asking for a repair.
    double lastReverseTime_ = -1e9;
    bool reverse_ = false;
    float reverseTimer_ = 0.0f;
    float stuckFor_ = 0.0f, longestStuck_ = 0.0f;
    int backOuts_ = 0, repairs_ = 0;
    bool started_ = false;
};

}  // namespace Velk
