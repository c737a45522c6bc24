#pragma once
// The headless level driver: follows a TrackPlan down the road, round the
// stacks and walls it can pass, straight and at the right speed over ramps
// and jumps, and backs off a little when something holds the car up. It
// watches the other cars on the road: it goes round one on its line where
// there is room, waits behind it where there is none (a jump, a gap between
// stacks), and when the car lies on its roof or stays stuck it asks for the
// car back as a player would. It stops short of a level crossing while the
// train would be on it when the car got there.
#include <span>

#include "game/world/TrackPlan.h"
#include "game/drivers/ScriptedDriver.h"
#include "platform/core/Vector3.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/ai/MovingObstacles.h"

namespace Game {

class TrackAutopilot : public ScriptedDriver, public Velk::IPathFollowingDriver {
public:
    TrackPlan Plan;
    // Metres along the track after which it brakes to a stop and holds there.
    float StopDistance = 1e9f;
    // Steering per degree of heading error, and the aim point's distance.
    float SteerPerDegree = 0.06f;
    float MinLookAhead = 7.0f;
    float LookAheadSeconds = 0.7f;
    // Whether it looks out for other cars and asks for the car back when it is
    // lost. CRUMPLE_AUTOPILOT_PLAIN=1 turns these off, and the watch on level
    // crossings below, to compare runs with a driver that does none of them.
    bool WatchCars = !PlainFromEnvironment();
    bool AskForRescue = !PlainFromEnvironment();
    // Whether it waits for a train (or anything else moving across the road)
    // that would be on the crossing when it got there.
    bool WatchCrossings = !PlainFromEnvironment();
    static bool PlainFromEnvironment();

    // Another car on the road, as the driver sees it.
    struct OtherCar {
        platform::Vector3 position;
        platform::Vector3 velocity;
    };
    // What to do about the cars around: metres to move the line across (from
    // the line where the other car is), and
    // the speed not to go above; `waiting` when holding back behind one.
    struct TrafficCall {
        float shift = 0.0f;
        float aimX = 0.0f;  // going round: where across the road to be
        float speedCap = 1e9f;
        bool waiting = false;
        bool passing = false;
    };
    // `waitedFor`: seconds it has already waited; a car that does not move
    // off for long is gone round even where it is tight.
    static TrafficCall AroundCars(const TrackPlan& plan, platform::Vector3 position, float forwardSpeed,
                                  std::span<const OtherCar> cars, float waitedFor = 0.0f);

    void FixedUpdate() override;

    // Pedals for a wanted speed (m/s) at the car's forward speed: throttle, brake.
    static void Pedals(float wanted, float forwardSpeed, float& throttle, float& brake);
    // Times it has backed off after being held up.
    int Recoveries() const { return recoveries_; }
    // Times it asked for the car back (on its roof, or stuck past backing off).
    int Rescues() const { return rescues_; }
    // Steps it held back behind another car.
    int WaitedSteps() const { return waitedSteps_; }
    int PassedSteps() const { return passedSteps_; }
    // Steps it held back for something crossing the road.
    int CrossingWaitSteps() const { return crossingWaitSteps_; }

private:
    void LookForCars(platform::Vector3 position, float forwardSpeed);
    // Lost (on its roof, or stuck however it backs off): the car back, as a player gets it.
    void WatchForLost(float dt, platform::Vector3 position);
    void Rescue();

    TrafficCall traffic_;
    Velk::CrossingCall crossing_;
    float waitedFor_ = 0.0f;
    // Held up: the car has made no headway for this long while driving on.
    float stuckFor_ = 0.0f;
    float reverseFor_ = 0.0f;
    float reverseSteer_ = 0.0f;
    int recoveries_ = 0;
    // Lost: how long on its roof, and since the last real headway.
    float upsideDownFor_ = 0.0f;
    float noHeadwayFor_ = 0.0f;
    float headwayZ_ = -1e9f;
    float sinceRescue_ = 1e9f;
    int rescues_ = 0;
    int rescuesHere_ = 0;  // since it last got clear of where it was lost
    float lostAtZ_ = -1e9f;
    int waitedSteps_ = 0, passedSteps_ = 0, crossingWaitSteps_ = 0;
};

}  // namespace Game
