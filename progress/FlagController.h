#pragma once
// Feature flags and experiment switches over the remote configuration. Each
// accessor reads its key at every call; missing or malformed values give the
// default.
namespace Game {

class FlagController {
public:
    static bool DoOpenLeaderboardOnLose();
    static bool DoOpenFirstLevelOnFirstLaunch();
    static bool AreDetachableObjectsBreakingFast();
    static bool DoShowRecommendedCars();
    static bool DoShowInfiniteHpReward();
    static bool UseButtonsLikeInPubgMobile();
    static bool ShowNoAds();
    static int NoAdsPopUpSkips();
    static bool ShowNoAdsForceOnFirstAd();
    static int ShopRewardedTimerSeconds();
    static bool SpawnBots();
    static bool SpawnMannequin();
    static int ActiveMapConfig();
    static bool SpawnCoins();
    // True exactly when the value is -1.
    static bool AllowAds();
    static float ObstacleMassMultiplier();
    static float WheelsStiffnessMultiplier();
    static int ControllabilityAtMaxSpeed();
    static int ControllabilityInOppositeToMovementDirection();
};

}  // namespace Game
