#pragma once
// Counts the engine-on time down from the level's time goal; the time bonus
// stands until the time runs out, and the mark then shows it is lost.
#include <string>

#include "game/screens/run/RewardIndicator.h"

namespace Game {

class BestTimeIndicator : public RewardIndicator {
public:
    void Start() override;
    void Update() override;

    float Elapsed() const { return _currentTime; }
    float Target() const { return _timeToGetReward; }

    // "mm:ss:mmm" of what is left of target after elapsed, never below zero.
    static std::string RemainingText(float target, float elapsed);

private:
    float _currentTime = 0.0f;
    float _timeToGetReward = 0.0f;
};

}  // namespace Game
