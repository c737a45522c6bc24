#pragma once
// The run's top speed against the level's speed goal; the speed bonus is
// earned once the car has gone that fast (kinematic moves do not count).
#include <string>

#include "game/screens/run/RewardIndicator.h"

namespace Game {

class BestSpeedIndicator : public RewardIndicator {
public:
    std::string kmh;  // the localised unit

    void Start() override;
    void Update() override;

    int BestSpeed() const { return _bestSpeed; }
    int Target() const { return _speedToGetReward; }

private:
    int _bestSpeed = 0;
    int _speedToGetReward = 0;
};

}  // namespace Game
