#include "game/screens/run/BestSpeedIndicator.h"

#include <cmath>

#include "game/economy/RewardsController.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/run/Controller.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/text/Localization.h"

namespace Game {

void BestSpeedIndicator::Start() {
    ShowCheckmark(false);
    kmh = platform::Localization::TranslateOrEmpty("kmh");
    SetText(platform::Format("{0} {1}", _bestSpeed, kmh));
    if (RewardsController* rewards = RewardsController::Instance()) {
        rewards->bestSpeedIndicator = this;
        rewards->ReportSpeedGoal(IsCompleted);
        _speedToGetReward = platform::Mathf::SaturateToInt(rewards->SpeedToGetReward());
    } else if (Controller* c = Controller::Instance()) {
        _speedToGetReward = c->CurrentLevel().speedToGetReward;
    }
}

void BestSpeedIndicator::Update() {
    Controller* c = Controller::Instance();
    if (!c || !c->CurrentCar() || !c->CurrentCar()->EngineIsOn() || IsCompleted) return;
    RewardsController* rewards = RewardsController::Instance();
    if (rewards && rewards->IsFinished()) return;
    // A carried car (kinematic) is not driving.
    Observe(c->IsCarKinematic() ? 0.0f : static_cast<float>(c->CarSpeed()), platform::Time::DeltaTime());
}

void BestSpeedIndicator::Observe(float speedKmh, float dt) {
    if (IsCompleted) return;
    const int speed = platform::Mathf::SaturateToInt(std::trunc(topSpeed_.Add(speedKmh, dt)));
    if (speed <= _bestSpeed) return;
    _bestSpeed = speed;
    SetText(platform::Format("{0}/{1} {2}", _bestSpeed, _speedToGetReward, kmh));
    if (_bestSpeed >= _speedToGetReward) {
        ShowCheckmark(true);
        IsCompleted = true;
        if (RewardsController* rewards = RewardsController::Instance()) rewards->ReportSpeedGoal(true);
    }
}

}  // namespace Game
