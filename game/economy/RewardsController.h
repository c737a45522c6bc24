#pragma once
// What a completed run pays: the completion reward and the speed, time and
// damage bonuses, worked out once when the win screen asks. Lives on the
// level controller's object, so it outlasts the overlay with the indicators.
#include <utility>
#include <vector>

#include "game/economy/RewardReason.h"
#include "game/level/Singleton.h"
#include "platform/core/Ref.h"

namespace Game {

struct Level;
class Controller;
class BestTimeIndicator;
class BestSpeedIndicator;

class RewardsController : public Singleton<RewardsController> {
public:
    using RewardList = std::vector<std::pair<RewardReason, int>>;

    // Set by the indicators themselves when they start.
    platform::Ref<BestTimeIndicator> bestTimeIndicator;
    platform::Ref<BestSpeedIndicator> bestSpeedIndicator;

    int AdditionalDamageReward() const { return additionalDamageReward_; }
    float SpeedToGetReward() const;
    float TimeToGetReward() const;
    int RewardForDamage() const;
    // In the order the win screen shows them.
    const RewardList& Rewards() const { return rewards_; }
    bool IsFinished() const { return isFinished_; }
    // Decided before the run: the level is recorded completed as the car
    // arrives, which must not make the first completion pay as a repeat.
    bool IsCompletedFirstTime() const;

    // Computes the rewards; only the first call of a run counts.
    void OnLevelCompleted();
    void AddRewardForDamage(int money);

    // The indicators tell their state here as it changes: the overlay that
    // holds them is gone by the time the win screen asks.
    void ReportSpeedGoal(bool reached) { speedGoalReached_ = reached; }
    void ReportTimeGoal(bool kept) { timeGoalKept_ = kept; }
    bool SpeedGoalReached() const;
    bool TimeGoalKept() const;

    void OnEnable() override;
    void OnDisable() override;

    // The arithmetic, for one run.
    struct RunResult {
        float multiplier = 1.0f;
        bool speedGoalReached = false;
        bool timeGoalKept = false;
        float currentDamage = 0.0f;
        float maxDamage = 0.0f;
        int additionalDamageReward = 0;
    };
    static RewardList Compute(const Level& level, const RunResult& run);
    // 1 for a first completion, else the level's repeat multiplier.
    static float Multiplier(const Level& level, bool firstCompletion);
    // Nearest integer in single precision, halves to the even neighbour; saturates.
    static int Round(float value);
    // current / max within 0..1; 0 for a car that cannot be damaged.
    static float DamageFraction(float currentDamage, float maxDamage);

private:
    std::vector<std::pair<RewardReason, int>> rewards_;
    bool isFinished_ = false;
    bool computed_ = false;
    bool speedGoalReached_ = false;
    bool timeGoalKept_ = false;
    int additionalDamageReward_ = 0;
    platform::SubscriptionId finishSub_ = 0;
    platform::Ref<Controller> subscribedTo_;
};

}  // namespace Game
