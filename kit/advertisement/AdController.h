#pragma once
// The game's single entry point for full-screen ads. Picks the mediation
// strategy on a phone and a dummy one elsewhere, keeps the interstitial
// cooldown and pauses the game while an ad is up.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"

namespace RuvuveroderadUra::Advertisement {

class IAdControllerStrategy;

class AdController {
public:
    // Start-up, after the first scene loaded.
    static void Init();
    // False when refused (not initialised, cooldown, disabled, already showing, not loaded).
    static bool ShowInterstitial(const std::string& placement, std::function<void()> onShown);
    static bool ShowReward(std::function<void()> reward, const std::string& placement);
    // Seconds until an interstitial may show; negative once passed.
    static float CurrentAdCooldown();
    static bool IsRewardedLoaded();
    // Full-screen ads that opened since start (interstitial + rewarded).
    static int AdsShown();

    // Raised when a rewarded ad failed to show.
    static platform::Event<>& OnRewardedFailed();
    // Raised after an interstitial was shown (after the caller's onShown).
    static platform::Event<>& OnInterstitialShown();
    // Whether the player owns the ad removal: interstitials are then refused.
    static void SetNoAdsCheck(std::function<bool()> owned);
    // Called when the strategy has finished Init; nothing to do.
    static void OnInitializationFinished() {}

    static bool IsInitialized();
    // The active strategy, or null before Init.
    static IAdControllerStrategy* Strategy();

    // Tests: use this strategy on the next Init instead of choosing by platform.
    static void UseStrategyForTesting(std::unique_ptr<IAdControllerStrategy> strategy);
    // Tests: back to the process-start state.
    static void ResetForTesting();
};

}  // namespace RuvuveroderadUra::Advertisement
