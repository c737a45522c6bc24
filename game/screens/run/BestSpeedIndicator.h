#pragma once
// The run's top speed against the level's speed goal; the speed bonus is
// earned once the car has gone that fast (kinematic moves do not count).
#include <string>

#include "game/screens/run/RewardIndicator.h"
#include "vehicle/TopSpeed.h"

namespace Game {

class BestSpeedIndicator : public RewardIndicator {
public:
    std::string kmh;  // the localised unit

    void Start() override;
    void Update() override;
    // One reading of the car's speed in km/h, `dt` seconds after the last. Only a speed
    // held for a moment counts: one physics step can read far more than any car drives.
    void Observe(float speedKmh, float dt);

    int BestSpeed() const { return _bestSpeed; }
    int Target() const { return _speedToGetReward; }
    void SetTarget(int targetKmh) { _speedToGetReward = targetKmh; }

private:
    int _bestSpeed = 0;
    int _speedToGetReward = 0;
    Velk::TopSpeed topSpeed_;
};

}  // namespace Game
