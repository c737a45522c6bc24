#include "game/screens/run/BestSpeedIndicator.h"

#include "game/economy/RewardsController.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/run/Controller.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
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
    const int speed = c->CarSpeed();
    if (speed <= _bestSpeed || c->IsCarKinematic()) return;
    _bestSpeed = speed;
    SetText(platform::Format("{0}/{1} {2}", _bestSpeed, _speedToGetReward, kmh));
    if (_bestSpeed >= _speedToGetReward) {
        ShowCheckmark(true);
        IsCompleted = true;
        if (rewards) rewards->ReportSpeedGoal(true);
    }
}

}  // namespace Game
