#include "progress/FlagController.h"

#include <gtest/gtest.h>

#include <functional>

#include "kit/remote/RemoteConfig.h"
#include "platform/core/Log.h"

using Game::FlagController;
using platform::LogCapture;
using platform::LogLevel;
using RuvuveroderadUra::Remote::RemoteConfig;

namespace {

struct FlagRow {
    const char* accessor;
    std::function<double()> read;  // bools as 0 / 1
    const char* key;
    double defaultValue;
    const char* sample;  // a remote text
    double sampleResult;
};

// Expands to two fields of a row, the accessor's name as text and a lambda calling it, so the
// label in a failure can't drift from the function that was read.
#define FLAG(Name) #Name, [] { return static_cast<double>(FlagController::Name()); }

// All but two samples read as something other than the default, so an accessor that ignored the
// remote text would fail. The two, "abc" and "1.0", are not integers and must fall back to 60 and
// 1. In the boolean rows "2" and "-1" read as 0, and " 1 " is accepted despite its spaces.
const std::vector<FlagRow>& FlagTable() {
    static const std::vector<FlagRow> rows = {
        {FLAG(DoOpenLeaderboardOnLose), "do_open_leaderboard_on_lose", 0, "1", 1},
        {FLAG(DoOpenFirstLevelOnFirstLaunch), "do_open_first_level_on_first_launch", 1, "0", 0},
        {FLAG(AreDetachableObjectsBreakingFast), "are_detachable_objects_breaking_fast", 0, "1", 1},
        {FLAG(DoShowRecommendedCars), "do_show_recommended_cars", 1, "2", 0},
        {FLAG(DoShowInfiniteHpReward), "do_show_infinite_hp_reward", 0, "1", 1},
        {FLAG(UseButtonsLikeInPubgMobile), "use_buttons_like_in_pubg_mobile", 0, " 1 ", 1},
        {FLAG(ShowNoAds), "no_ads", 1, "-1", 0},
        {FLAG(NoAdsPopUpSkips), "no_ads_pop_up_skips", 0, "3", 3},
        {FLAG(ShowNoAdsForceOnFirstAd), "show_no_ads_force_on_first_ad", 1, "0", 0},
        {FLAG(ShopRewardedTimerSeconds), "shop_rewarded_timer_seconds", 60, "abc", 60},
        {FLAG(SpawnBots), "spawn_bots", 1, "2", 0},
        {FLAG(SpawnMannequin), "spawn_mannequin", 1, "0", 0},
        {FLAG(ActiveMapConfig), "active_map_config", 0, "2", 2},
        {FLAG(SpawnCoins), "spawn_coins", 1, "1.0", 1},  // not an integer: default
        {FLAG(AllowAds), "oiufwjeyiu4wj", 1, "1", 0},
        {FLAG(ObstacleMassMultiplier), "obstacle_mass_multiplier", 1.0, "2.5", 2.5},
        {FLAG(WheelsStiffnessMultiplier), "wheels_stiffness", 1.0, "1e-1", 0.1f},
        {FLAG(ControllabilityAtMaxSpeed), "controllability_at_max_speed", 0, "40", 40},
        {FLAG(ControllabilityInOppositeToMovementDirection), "controllability_in_opposite_to_movement_direction", 0,
         "-15", -15},
    };
    return rows;
}
#undef FLAG

class FlagControllerTest : public testing::Test {
protected:
    void SetUp() override { RemoteConfig::ResetForTesting(); }
    void TearDown() override { RemoteConfig::ResetForTesting(); }
};

}  // namespace

TEST_F(FlagControllerTest, DefaultsBeforeLoadingAreSilent) {
    LogCapture log;
    for (const auto& row : FlagTable()) EXPECT_DOUBLE_EQ(row.read(), row.defaultValue) << row.accessor;
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FlagControllerTest, DefaultsWhenLoadedWithoutFlagsWarnWithTheKey) {
    RemoteConfig::Init();
    for (const auto& row : FlagTable()) {
        // A fresh capture for each row, so a warning about an earlier key can't satisfy the check
        // for this one.
        LogCapture log;
        EXPECT_DOUBLE_EQ(row.read(), row.defaultValue) << row.accessor;
        EXPECT_TRUE(log.Contains(std::string("Flag not found, key: ") + row.key, LogLevel::Warning)) << row.accessor;
    }
}

TEST_F(FlagControllerTest, RemoteValuesAreReadByTheirRule) {
    for (const auto& row : FlagTable()) RemoteConfig::SetFlag(row.key, row.sample);
    RemoteConfig::Init();
    // Compared at float precision: the multiplier parsed from "1e-1" needs to match 0.1f, not the
    // double 0.1.
    for (const auto& row : FlagTable())
        EXPECT_FLOAT_EQ(static_cast<float>(row.read()), static_cast<float>(row.sampleResult))
            << row.accessor << " with \"" << row.sample << '"';
}

TEST_F(FlagControllerTest, AllowAdsOnlyForMinusOne) {
    RemoteConfig::SetFlag("oiufwjeyiu4wj", "-1");
    RemoteConfig::Init();
    EXPECT_TRUE(FlagController::AllowAds());
    // Drops the "-1" and the loaded state, so the second half reads only the "0".
    RemoteConfig::ResetForTesting();
    RemoteConfig::SetFlag("oiufwjeyiu4wj", "0");
    RemoteConfig::Init();
    EXPECT_FALSE(FlagController::AllowAds());
}
