// What a completed run pays: the arithmetic for a table of runs, the order
// of the lines, and which multiplier a first and a later completion get.
#include "game/economy/RewardsController.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "game/economy/UpgradableCarController.h"
#include "game/level/MapConfig.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/LevelRun.h"
#include "game/screens/run/WinScreen.h"
#include "platform/scene/GameObject.h"
#include "tests/game/LevelWorld.h"
#include "vehicle/damage/VehicleDamageController.h"

using namespace Game;
using Reason = RewardReason;
using List = RewardsController::RewardList;

namespace {

std::string Show(const List& list) {
    std::string s;
    for (const auto& [reason, coins] : list) s += ToString(reason) + "=" + std::to_string(coins) + " ";
    return s;
}

}  // namespace

TEST(RewardsArithmeticTest, TableOfRuns) {
    Level defaults;  // speed 200, time 200, max damage 1000, completion 100, repeat x0.5
    Level speed25 = defaults;
    speed25.rewardForSpeed = 25;
    Level speed35 = defaults;
    speed35.rewardForSpeed = 35;
    struct Case {
        const char* what;
        Level level;
        RewardsController::RunResult run;
        List expected;
    } cases[] = {
        {"first completion, top speed, time missed, 30 % damage", defaults, {1.0f, true, false, 3000, 10000, 0},
         {{Reason::SpeedBonus, 200}, {Reason::DamageBonus, 300}, {Reason::LevelCompletion, 100}}},
        {"the same run as a repeat", defaults, {0.5f, true, false, 3000, 10000, 0},
         {{Reason::SpeedBonus, 100}, {Reason::DamageBonus, 150}, {Reason::LevelCompletion, 50}}},
        {"12.5 goes to the even 12", speed25, {0.5f, true, false, 0, 10000, 0},
         {{Reason::SpeedBonus, 12}, {Reason::DamageBonus, 0}, {Reason::LevelCompletion, 50}}},
        {"17.5 goes to the even 18", speed35, {0.5f, true, false, 0, 10000, 0},
         {{Reason::SpeedBonus, 18}, {Reason::DamageBonus, 0}, {Reason::LevelCompletion, 50}}},
        {"damage above the maximum counts as the maximum", defaults, {1.0f, false, false, 25000, 10000, 0},
         {{Reason::DamageBonus, 1000}, {Reason::LevelCompletion, 100}}},
        {"no damage: the additional reward only", defaults, {1.0f, false, false, 0, 10000, 40},
         {{Reason::DamageBonus, 40}, {Reason::LevelCompletion, 100}}},
        {"both goals: speed, time, damage, completion", defaults, {1.0f, true, true, 1000, 10000, 5},
         {{Reason::SpeedBonus, 200}, {Reason::TimeBonus, 200}, {Reason::DamageBonus, 105}, {Reason::LevelCompletion, 100}}},
        {"a car without a maximum has no damage share", defaults, {1.0f, false, false, 500, 0, 7},
         {{Reason::DamageBonus, 7}, {Reason::LevelCompletion, 100}}},
        {"NaN damage pays no damage share", defaults, {1.0f, false, false, NAN, 10000, 0},
         {{Reason::DamageBonus, 0}, {Reason::LevelCompletion, 100}}},
    };
    for (const auto& c : cases) {
        const List got = RewardsController::Compute(c.level, c.run);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << Show(got);
    }
}

TEST(RewardsArithmeticTest, RoundingIsHalfToEvenAndSaturates) {
    struct Case {
        float value;
        int expected;
    } cases[] = {{12.5f, 12}, {17.5f, 18}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {150.5f, 150}, {151.5f, 152},
                 {-0.5f, 0}, {NAN, 0}, {1e20f, INT_MAX}, {-1e20f, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(RewardsController::Round(c.value), c.expected) << c.value;
}

TEST(RewardsArithmeticTest, DamageBonusShownDuringTheWinScreen) {
    struct Case {
        float damage, max;
        int reward;
        float m;
        int additional;
        int expected;
    } cases[] = {
        {3000, 10000, 1000, 1.0f, 0, 300},  {3010, 10000, 1000, 0.5f, 0, 150},  // 150.5 to the even 150
        {3030, 10000, 1000, 0.5f, 0, 152},  {20000, 10000, 1000, 1.0f, 25, 1025},
        {100, 0, 1000, 1.0f, 25, 25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WinScreen::DamageBonusShown(c.damage, c.max, c.reward, c.m, c.additional), c.expected)
            << c.damage << "/" << c.max << " x" << c.m;
}

namespace {

class RewardsInALevel : public testing_support::LevelWorld {};

int CompletionReward(const List& list) {
    for (const auto& [reason, coins] : list)
        if (reason == Reason::LevelCompletion) return coins;
    return -1;
}

}  // namespace

// The controller stores the level as completed as the car arrives, before the
// win screen asks for the rewards: the first completion must still pay x1.
TEST_F(RewardsInALevel, FirstCompletionPaysInFullEvenOnceStoredCompleted) {
    for (bool completedBefore : {false, true}) {
        SCOPED_TRACE(completedBefore ? "a repeat" : "the first completion");
        SaveController::SetCompletedLevels(0, completedBefore ? 1 : 0);
        Controller* c = StartLevel1();
        ASSERT_NE(c, nullptr);
        RewardsController* rewards = RewardsController::Instance();
        ASSERT_NE(rewards, nullptr);
        EXPECT_EQ(rewards->IsCompletedFirstTime(), !completedBefore);
        SaveController::SetCompletedLevels(0, 1);  // what the arrival stores
        rewards->OnLevelCompleted();
        const int full = c->CurrentLevel().rewardForCompletion;
        EXPECT_EQ(CompletionReward(rewards->Rewards()), completedBefore ? full / 2 : full) << Show(rewards->Rewards());
        // Asked again, the run pays nothing new.
        const List once = rewards->Rewards();
        rewards->AddRewardForDamage(500);
        rewards->OnLevelCompleted();
        EXPECT_EQ(rewards->Rewards(), once);
        EXPECT_TRUE(rewards->IsFinished());
    }
}

TEST_F(RewardsInALevel, TheCarsDamageSetsTheDamageBonus) {
    Controller* c = StartLevel1();
    ASSERT_NE(c, nullptr);
    auto* damage = c->CurrentCar()->GetComponentInChildren<Velk::VehicleDamageController>(true);
    ASSERT_NE(damage, nullptr);
    damage->CurrentDamage = damage->MaxDamage * 0.25f;
    RewardsController* rewards = RewardsController::Instance();
    rewards->AddRewardForDamage(30);
    rewards->OnLevelCompleted();
    int bonus = -1;
    for (const auto& [reason, coins] : rewards->Rewards())
        if (reason == Reason::DamageBonus) bonus = coins;
    EXPECT_EQ(bonus, 30 + RewardsController::Round(0.25f * static_cast<float>(c->CurrentLevel().rewardForMaxDamage)));
}

// The whole flow twice on one save: the second win pays the repeat multiplier
// and the wallet holds both runs.
TEST_F(RewardsInALevel, ASecondWinPaysTheRepeatRateAndTheWalletKeepsBoth) {
    AutopilotReport first, second;
    ASSERT_TRUE(RunLevel(*world_, 0, 1, 60.0f, kDt, first));
    ASSERT_TRUE(first.completed) << first.ToJson().Dump();
    ASSERT_TRUE(RunLevel(*world_, 0, 1, 60.0f, kDt, second));
    ASSERT_TRUE(second.completed) << second.ToJson().Dump();
    auto completion = [](const AutopilotReport& r) {
        for (const auto& [reason, coins] : r.rewards)
            if (reason == "LevelCompletion") return coins;
        return -1;
    };
    EXPECT_EQ(completion(first), 100);
    EXPECT_EQ(completion(second), 50);
    EXPECT_GT(first.coins, 0);
    EXPECT_GT(second.coins, 0);
    EXPECT_EQ(Wallet::Money(), first.coins + second.coins);
    EXPECT_EQ(SaveController::Money(), first.coins + second.coins);
}
