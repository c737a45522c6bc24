#include "kit/advertisement/AdControllerStrategyBase.h"

#include "kit/advertisement/PauseManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <utility>

namespace RuvuveroderadUra::Advertisement {

using platform::Log;

// The controller outlives scenes, so its cooldown runs on the clock that never restarts.
float AdControllerStrategyBase::Now() { return static_cast<float>(platform::Time::GameTimeSinceStartup()); }

float AdControllerStrategyBase::CurrentAdCooldown() const { return _lastTimeMobileAdShown + _adCooldown - Now(); }

void AdControllerStrategyBase::StartCooldown(float adCooldown) {
    _adCooldown = adCooldown;
    _lastTimeMobileAdShown = Now();
}

bool AdControllerStrategyBase::TryRestartCooldown() {
    const float now = Now();
    const float nextShowTime = _lastTimeMobileAdShown + _adCooldown;
    if (nextShowTime < now) {
        Log::Info("Cooldown passed");
        _lastTimeMobileAdShown = now;
        return true;
    }
    Log::InfoFormat("Cooldown not passed. nextShowTime < Time.time. {0} < {1}", nextShowTime, now);
    return false;
}

bool AdControllerStrategyBase::RefuseWhileShowing() const {
    if (showing_ == Showing::None) return false;
    Log::Warning("An ad is already on screen; the new request is refused");
    return true;
}

void AdControllerStrategyBase::BeginInterstitial(std::function<void()> onShown) {
    OnInterShown = std::move(onShown);
    showing_ = Showing::Interstitial;
    PauseManager::Pause();
}

void AdControllerStrategyBase::BeginRewarded(std::function<void()> onRewarded) {
    OnRewarded = std::move(onRewarded);
    showing_ = Showing::Rewarded;
    PauseManager::Pause();
}

void AdControllerStrategyBase::End(Showing kind) {
    // A late or repeated event of an ad that already ended must not resume a
    // game someone else has paused since.
    if (showing_ != kind) return;
    showing_ = Showing::None;
    if (kind == Showing::Rewarded) OnRewarded = nullptr;
    else OnInterShown = nullptr;
    PauseManager::Resume();
}

void AdControllerStrategyBase::InterstitialShown() {
    Log::Info("Interstitial ad full screen content opened");
    if (showing_ != Showing::Interstitial) return;
    ++adsShown_;
    // Taken out first: the callback runs once even if it asks for another ad.
    if (auto shown = std::exchange(OnInterShown, nullptr)) shown();
}

void AdControllerStrategyBase::InterstitialFailedToShow(const std::string& message) {
    Log::Error("Interstitial ad failed to open full screen content: " + message);
    End(Showing::Interstitial);
}

void AdControllerStrategyBase::InterstitialClosed() {
    Log::Info("Interstitial ad full screen content closed");
    End(Showing::Interstitial);
}

void AdControllerStrategyBase::RewardedShown() {
    Log::Info("Rewarded ad full screen content opened");
    if (showing_ == Showing::Rewarded) ++adsShown_;
}

void AdControllerStrategyBase::RewardedCompleted() {
    Log::Info("The user earned the reward.");
    if (showing_ != Showing::Rewarded) return;
    if (auto reward = std::exchange(OnRewarded, nullptr)) reward();
}

void AdControllerStrategyBase::RewardedFailedToShow(const std::string& message) {
    Log::Error("Rewarded ad failed to open full screen content: " + message);
    const bool ours = showing_ == Showing::Rewarded;
    End(Showing::Rewarded);
    if (ours) onRewardedFailed.Invoke();
}

void AdControllerStrategyBase::RewardedClosed() {
    Log::Info("Rewarded ad full screen content closed");
    End(Showing::Rewarded);
    _lastTimeMobileAdShown = Now();
}

}  // namespace RuvuveroderadUra::Advertisement
