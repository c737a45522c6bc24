#include "progress/FlagController.h"

#include "kit/remote/RemoteConfig.h"

namespace Game {

namespace {
using RuvuveroderadUra::Remote::RemoteConfig;

int Int(const char* key, int defaultValue) { return RemoteConfig::GetInt(key, defaultValue); }
// A flag is on exactly when its integer is 1.
bool On(const char* key, int defaultValue) { return Int(key, defaultValue) == 1; }
}  // namespace

bool FlagController::DoOpenLeaderboardOnLose() { return On("do_open_leaderboard_on_lose", 0); }
bool FlagController::DoOpenFirstLevelOnFirstLaunch() { return On("do_open_first_level_on_first_launch", 1); }
bool FlagController::AreDetachableObjectsBreakingFast() { return On("are_detachable_objects_breaking_fast", 0); }
bool FlagController::DoShowRecommendedCars() { return On("do_show_recommended_cars", 1); }
bool FlagController::DoShowInfiniteHpReward() { return On("do_show_infinite_hp_reward", 0); }
bool FlagController::UseButtonsLikeInPubgMobile() { return On("use_buttons_like_in_pubg_mobile", 0); }
bool FlagController::ShowNoAds() { return On("no_ads", 1); }
int FlagController::NoAdsPopUpSkips() { return Int("no_ads_pop_up_skips", 0); }
bool FlagController::ShowNoAdsForceOnFirstAd() { return On("show_no_ads_force_on_first_ad", 1); }
int FlagController::ShopRewardedTimerSeconds() { return Int("shop_rewarded_timer_seconds", 60); }
bool FlagController::SpawnBots() { return On("spawn_bots", 1); }
bool FlagController::SpawnMannequin() { return On("spawn_mannequin", 1); }
int FlagController::ActiveMapConfig() { return Int("active_map_config", 0); }
bool FlagController::SpawnCoins() { return On("spawn_coins", 1); }
bool FlagController::AllowAds() { return Int("oiufwjeyiu4wj", -1) == -1; }
float FlagController::ObstacleMassMultiplier() { return RemoteConfig::GetFloat("obstacle_mass_multiplier", 1.0f); }
float FlagController::WheelsStiffnessMultiplier() { return RemoteConfig::GetFloat("wheels_stiffness", 1.0f); }
int FlagController::ControllabilityAtMaxSpeed() { return Int("controllability_at_max_speed", 0); }
int FlagController::ControllabilityInOppositeToMovementDirection() {
    return Int("controllability_in_opposite_to_movement_direction", 0);
}

}  // namespace Game
