#include "game/screens/run/BestTimeIndicator.h"

#include <cmath>

#include "game/economy/RewardsController.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/run/Controller.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/text/NumberFormat.h"

namespace Game {

std::string BestTimeIndicator::RemainingText(float target, float elapsed) {
    float r = target - elapsed;
    if (!(r > 0.0f)) r = 0.0f;  // also NaN
    const long long ms = std::llround(std::floor(static_cast<double>(r) * 1000.0));
    const long long s = ms / 1000;
    using platform::NumberFormat;
    return platform::Format("{0}:{1}:{2}", NumberFormat::ZeroPadded(s / 60, 2), NumberFormat::ZeroPadded(s % 60, 2),
                            NumberFormat::ZeroPadded(ms % 1000, 3));
}

void BestTimeIndicator::Start() {
    ShowCheckmark(false);
    IsCompleted = true;
    if (RewardsController* rewards = RewardsController::Instance()) {
        rewards->bestTimeIndicator = this;
        rewards->ReportTimeGoal(true);
        _timeToGetReward = rewards->TimeToGetReward();
    } else if (Controller* c = Controller::Instance()) {
        _timeToGetReward = static_cast<float>(c->CurrentLevel().timeToGetReward);
    }
    SetText(RemainingText(_timeToGetReward, 0.0f));
}

void BestTimeIndicator::Update() {
    Controller* c = Controller::Instance();
    if (!c || !c->CurrentCar() || !c->CurrentCar()->EngineIsOn()) return;
    _currentTime += platform::Time::DeltaTime();
    SetText(RemainingText(_timeToGetReward, _currentTime));
    RewardsController* rewards = RewardsController::Instance();
    if ((rewards && rewards->IsFinished()) || !IsCompleted) return;
    if (_currentTime > _timeToGetReward) {
        IsCompleted = false;
        ShowCheckmark(true);
        if (rewards) rewards->ReportTimeGoal(false);
    }
}

}  // namespace Game
