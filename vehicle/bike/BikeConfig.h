#pragma once
// Tuning of a two-wheeler's balance, crash detection and slow reverse.
#include "platform/core/AnimationCurve.h"

namespace Velk {

struct BikeConfig {
    // Lean (degrees) reached in a full turn, by speed (m/s).
    platform::AnimationCurve SpeedRollAngle = platform::AnimationCurve::Linear(0.0f, 0.0f, 30.0f, 45.0f);
    // Roll rate (rad/s) by the size of the lean error (degrees).
    platform::AnimationCurve RollAngualrLimit = platform::AnimationCurve::Linear(0.0f, 0.0f, 90.0f, 6.0f);
    float WheelOffsetInMaxRoll = 0.1f;              // m, sideways shift of the wheels at 90° lean
    float MaxHeightDiffWheelsForChangeCom = 1.0f;   // m
    float MaxPitchAngularInAir = 2.0f;              // rad/s² at full pitch input
    float MaxYawAngularInAir = 2.0f;                // rad/s² at full steering, front wheel in the air
    float MaxReverseSpeedForCrash = 5.0f;           // m/s
    float MaxSqrGForceForCrash = 100.0f;            // (m/s)² of velocity change within one step
    float TargetReverseSpeed = 3.0f;                // m/s at full reverse
    // Lean (degrees, from the ground) past which the rider cannot hold the bike.
    float MaxLeanForCrash = 75.0f;
    // A turn asking this many degrees more lean than SpeedRollAngle allows
    // slides the tyres out from under the bike, above this speed (m/s).
    float LowsideLeanMargin = 6.0f;
    float MinSpeedForLowside = 6.0f;
    // Share of the bike's weight below which the rear wheel counts as lifting
    // under braking: the front brake eases off so the bike does not go over
    // its nose (0: never).
    float RearLiftLoadShare = 0.0f;
    // Seconds a crashed bike lies still before it is stood up again where it
    // is (0: only an outside reset does it).
    float RecoverAfterCrashSeconds = 0.0f;
    // Per second, with both wheels down: how much of the pitch rate the rider's
    // body soaks up (0: none), so a stab of the brakes does not flip the bike.
    float PitchDampingOnGround = 0.0f;
    // Per second, both wheels down and braking: how much of the yaw rate beyond
    // the turn the fork steers is taken out (0: none). Its trail casters the
    // front wheel straight; a fork held rigidly would swap the ends of a bike
    // whose weight is all on the front.
    float BrakingYawHold = 0.0f;
};

}  // namespace Velk
