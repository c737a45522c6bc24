#pragma once
// Settings of the computer drivers, as plain data a route or a car carries.
#include <memory>

namespace Velk {

struct BaseAIConfig {
    float MaxSpeed = 80.0f;                    // m/s
    float MinSpeed = 6.0f;                     // m/s
    float SetSteerAngleMultiplayer = 2.0f;     // steering gain
    float OffsetToTargetPoint = 5.0f;          // m ahead of the progress point to aim at
    float SpeedFactorToTargetPoint = 0.5f;     // extra aim per m/s
    float OffsetTurnPrediction = 11.0f;        // m ahead to look for bends
    float SpeedFactorToTurnPrediction = 0.6f;  // extra look-ahead per m/s
    float LookAngleSppedFactor = 30.0f;        // degrees of bend that bring the speed down to MinSpeed
    float ReverseWaitTime = 2.0f;              // s stuck before backing out
    float ReverseTime = 2.0f;                  // s of backing out
    float BetweenReverseTimeForReset = 6.0f;   // stuck again this soon after backing out: repair instead
};

struct RaceAIConfig {
    float Aggressiveness = 0.5f;  // 0 follows the car ahead's speed, 1 ignores it
    float ObstacleHitDistance = 15.0f;
    float HitPointHeight = 0.5f;
    float ChangeHorizontalOffsetSpeed = 3.0f;
    float OffsetForMainHitPoints = 0.7f;
    float OffsetForMainHitDirections = 0.8f;
    float OffsetForAdditionalHitPoints = 1.2f;
    float MainHitDellayTime = 0.4f;
    float AdditionalHitDellayTime = 0.6f;
};

struct BaseAIConfigAsset {
    virtual ~BaseAIConfigAsset() = default;
    BaseAIConfig AIConfig;
};

// The level rivals' settings are content/ai/rivals.json (Game::RivalsTuning).
struct RaceAIConfigAsset : BaseAIConfigAsset {
    Velk::RaceAIConfig RaceAIConfig;
};

}  // namespace Velk
