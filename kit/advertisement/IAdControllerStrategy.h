#pragma once
// How the ad facade talks to an ad provider. Placements are passed through
// for the provider's reports; neither strategy uses them.
#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace RuvuveroderadUra::Advertisement {

enum class BannerType { BOTTOM = 0, TOP = 1, LEFT = 2, RIGHT = 3 };

class IAdControllerStrategy {
public:
    virtual ~IAdControllerStrategy() = default;

    // Seconds until an interstitial may show; negative once passed.
    virtual float CurrentAdCooldown() const = 0;
    virtual bool IsRewardedLoaded() const = 0;
    // Raised when a rewarded ad failed to show.
    virtual platform::Event<>& OnRewardedFailed() = 0;
    virtual void Init(float adCooldown, std::function<void()> onInitializationFinished) = 0;
    // True when an ad was started; `onRewarded` runs at most once, when earned.
    virtual bool ShowRewardedAd(std::function<void()> onRewarded, const std::string& placement) = 0;
    // True when an ad was started; `onShown` runs at most once, when it opens.
    virtual bool ShowInterstitialAd(const std::string& placement, std::function<void()> onShown) = 0;
    virtual void ShowBanner(BannerType bannerType) = 0;
    virtual void HideBanner() = 0;

    // Full-screen ads that opened.
    virtual int AdsShown() const = 0;
    // A full-screen ad was started and has not closed or failed yet.
    virtual bool IsAdShowing() const = 0;
};

}  // namespace RuvuveroderadUra::Advertisement
