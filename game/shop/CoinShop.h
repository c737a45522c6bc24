#pragma once
// Puts the coin shop into a scene: the coin display becomes its button
// ("Coins"), the shop panel opens over the scene, and the no-ads offer pops
// up there after interstitials.
#include <optional>

namespace Game {

class MoneyView;

class CoinShop {
public:
    // Once per process, before the first scene: the purchase consumers, the
    // interstitials held back once no-ads is owned, the pop-up request after
    // each interstitial.
    static void Install();
    // Builds the shop and the no-ads offer in the current scene and lets a
    // tap on `coins` open the shop.
    static void Build(MoneyView& coins);
    // Coins per rewarded advertisement (content/shop.json "rewardedCoins"),
    // the default when the file is bad.
    static int RewardedCoins();
    // Nullopt (an error naming the file) when the file or the value is bad.
    static std::optional<int> LoadRewardedCoins();
};

}  // namespace Game
