#include "kit/advertisement/DummyAdControllerStrategy.h"

#include "kit/advertisement/PauseManager.h"
#include "platform/core/Log.h"

namespace RuvuveroderadUra::Advertisement {

void DummyAdControllerStrategy::Init(float adCooldown, std::function<void()> onInitializationFinished) {
    StartCooldown(adCooldown);
    PauseManager::Resume();
    if (onInitializationFinished) onInitializationFinished();
}

bool DummyAdControllerStrategy::ShowRewardedAd(std::function<void()> onRewarded, const std::string&) {
    platform::Log::Info("ShowRewardedAd called");
    if (RefuseWhileShowing()) return false;
    platform::Log::Info("ShowRewardedAd loaded");
    BeginRewarded(std::move(onRewarded));
    RewardedShown();
    RewardedCompleted();
    RewardedClosed();
    return true;
}

bool DummyAdControllerStrategy::ShowInterstitialAd(const std::string&, std::function<void()> onShown) {
    if (RefuseWhileShowing()) return false;
    if (!TryRestartCooldown()) return false;
    BeginInterstitial(std::move(onShown));
    InterstitialShown();
    InterstitialClosed();
    return true;
}

}  // namespace RuvuveroderadUra::Advertisement
