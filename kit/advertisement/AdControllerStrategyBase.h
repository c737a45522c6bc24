#pragma once
// What both ad strategies share: the interstitial cooldown on the game
// clock, the callbacks of the ad on screen, the pause around it and the
// handling (with its log lines) of each step of an ad's life.
#include <functional>
#include <string>

#include "kit/advertisement/IAdControllerStrategy.h"

namespace RuvuveroderadUra::Advertisement {

class AdControllerStrategyBase : public IAdControllerStrategy {
public:
    float CurrentAdCooldown() const override;
    platform::Event<>& OnRewardedFailed() override { return onRewardedFailed; }
    int AdsShown() const override { return adsShown_; }
    bool IsAdShowing() const override { return showing_ != Showing::None; }

protected:
    enum class Showing { None, Interstitial, Rewarded };

    // Game time in seconds: stands still while the game is paused.
    static float Now();

    // Stores the cooldown and restarts it: the first interstitial comes one cooldown after this.
    void StartCooldown(float adCooldown);
    // Cooldown check with its log lines; restarts the cooldown when it has passed.
    bool TryRestartCooldown();
    // Logs and answers true while a full-screen ad is up: a second one is refused.
    bool RefuseWhileShowing() const;
    // The game pauses while the ad is up; the callback belongs to this ad only.
    void BeginInterstitial(std::function<void()> onShown);
    void BeginRewarded(std::function<void()> onRewarded);

    // The steps of an ad's life, as the provider reports them.
    void InterstitialShown();
    void InterstitialFailedToShow(const std::string& message);
    void InterstitialClosed();
    void RewardedShown();
    void RewardedCompleted();
    void RewardedFailedToShow(const std::string& message);
    void RewardedClosed();

    float _adCooldown = 30.0f;
    float _lastTimeMobileAdShown = 0.0f;
    platform::Event<> onRewardedFailed;
    std::function<void()> OnRewarded;
    std::function<void()> OnInterShown;

private:
    // Ends the ad of this kind if it is the one up: drops its callback and resumes the game once.
    void End(Showing kind);

    Showing showing_ = Showing::None;
    int adsShown_ = 0;
};

}  // namespace RuvuveroderadUra::Advertisement
