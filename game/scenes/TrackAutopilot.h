#pragma once
// The headless level driver: follows a TrackPlan down the road, round the
// stacks and walls it can pass, straight and at the right speed over ramps
// and jumps, and backs off a little when something holds the car up.
#include "game/scenes/TrackPlan.h"
#include "game/scenes/ScriptedDriver.h"
#include "vehicle/CarControllerInput.h"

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

    void FixedUpdate() override;

    // Pedals for a wanted speed (m/s) at the car's forward speed: throttle, brake.
    static void Pedals(float wanted, float forwardSpeed, float& throttle, float& brake);
    // Times it has backed off after being held up.
    int Recoveries() const { return recoveries_; }

private:
    // Held up: the car has made no headway for this long while driving on.
    float stuckFor_ = 0.0f;
    float reverseFor_ = 0.0f;
    float reverseSteer_ = 0.0f;
    int recoveries_ = 0;
};

}  // namespace Game
