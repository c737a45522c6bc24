#include "game/economy/RewardsController.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "game/level/MapConfig.h"
#include "game/level/MapConfigInstance.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/screens/run/BestSpeedIndicator.h"
#include "game/screens/run/BestTimeIndicator.h"
#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Game {

namespace {

Level CurrentLevel() {
    Controller* c = Controller::Instance();
    return c ? c->CurrentLevel() : Level{};
}

void AddOnce(RewardsController::RewardList& list, RewardReason reason, int coins) {
    for (const auto& entry : list)
        if (entry.first == reason) return;
    list.emplace_back(reason, coins);
}

int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

int RewardsController::Round(float value) {
    if (std::isnan(value)) return 0;
    return platform::Mathf::RoundToInt(value);  // nearbyint: halves to even
}

float RewardsController::DamageFraction(float currentDamage, float maxDamage) {
    if (!(maxDamage > 0.0f) || std::isnan(currentDamage)) return 0.0f;
    return platform::Mathf::Clamp01(currentDamage / maxDamage);
}

float RewardsController::Multiplier(const Level& level, bool firstCompletion) {
    return firstCompletion ? 1.0f : level.secondCompletionRewardMultiplier;
}

RewardsController::RewardList RewardsController::Compute(const Level& level, const RunResult& run) {
    RewardList list;
    const float m = run.multiplier;
    if (run.speedGoalReached) AddOnce(list, RewardReason::SpeedBonus, Round(m * static_cast<float>(level.rewardForSpeed)));
    if (run.timeGoalKept) AddOnce(list, RewardReason::TimeBonus, Round(m * static_cast<float>(level.rewardForTime)));
    const float d = DamageFraction(run.currentDamage, run.maxDamage) * static_cast<float>(level.rewardForMaxDamage);
    AddOnce(list, RewardReason::DamageBonus, SaturatingAdd(run.additionalDamageReward, Round(m * d)));
    AddOnce(list, RewardReason::LevelCompletion, Round(m * static_cast<float>(level.rewardForCompletion)));
    return list;
}

float RewardsController::SpeedToGetReward() const { return static_cast<float>(CurrentLevel().speedToGetReward); }
float RewardsController::TimeToGetReward() const { return static_cast<float>(CurrentLevel().timeToGetReward); }
int RewardsController::RewardForDamage() const { return CurrentLevel().rewardForMaxDamage; }

bool RewardsController::SpeedGoalReached() const {
    return bestSpeedIndicator ? bestSpeedIndicator->IsCompleted : speedGoalReached_;
}

bool RewardsController::TimeGoalKept() const {
    return bestTimeIndicator ? bestTimeIndicator->IsCompleted : timeGoalKept_;
}

bool RewardsController::IsCompletedFirstTime() const {
    if (Controller* c = Controller::Instance()) return c->IsFirstCompletion();
    MapConfigInstance* mode = MapConfigInstance::Instance();
    const int trackID = mode && mode->mapConfig ? mode->mapConfig->trackID : 0;
    return SaveController::GetCompletedLevels(trackID) < SaveController::CurrentlyRunningLevel().levelNumber;
}

void RewardsController::OnLevelCompleted() {
    isFinished_ = true;
    if (computed_) return;
    computed_ = true;
    const Level level = CurrentLevel();
    RunResult run;
    run.multiplier = Multiplier(level, IsCompletedFirstTime());
    run.speedGoalReached = SpeedGoalReached();
    run.timeGoalKept = TimeGoalKept();
    run.additionalDamageReward = additionalDamageReward_;
    if (Controller* c = Controller::Instance(); c && c->CurrentCar())
        if (auto* damage = c->CurrentCar()->GetComponentInChildren<Velk::VehicleDamageController>(true)) {
            run.currentDamage = damage->CurrentDamage;
            run.maxDamage = damage->MaxDamage;
        }
    rewards_ = Compute(level, run);
}

void RewardsController::AddRewardForDamage(int money) {
    additionalDamageReward_ = SaturatingAdd(additionalDamageReward_, money);
}

void RewardsController::OnEnable() {
    if (Controller* c = Controller::Instance()) {
        finishSub_ = c->OnFinishClicked.Subscribe(*this, [this] { isFinished_ = true; });
        subscribedTo_ = c;
    }
}

void RewardsController::OnDisable() {
    if (Controller* c = subscribedTo_.Get()) c->OnFinishClicked.Unsubscribe(finishSub_);
    subscribedTo_ = nullptr;
}

}  // namespace Game
