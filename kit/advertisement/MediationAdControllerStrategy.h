#pragma once
// Ads through the mediation SDK (on the desktop, its stand-in).
#include <memory>
#include <string>

#include "kit/advertisement/AdControllerStrategyBase.h"

namespace platform {
class SimAds;
class SimBannerView;
}  // namespace platform

namespace RuvuveroderadUra::Advertisement {

class MediationAdControllerStrategy final : public AdControllerStrategyBase {
public:
    // `appId`: the game's application id at the mediation service.
    explicit MediationAdControllerStrategy(std::string appId);
    ~MediationAdControllerStrategy() override;

    bool IsRewardedLoaded() const override;
    void Init(float adCooldown, std::function<void()> onInitializationFinished) override;
    bool ShowRewardedAd(std::function<void()> onRewarded, const std::string& placement) override;
    bool ShowInterstitialAd(const std::string& placement, std::function<void()> onShown) override;
    void ShowBanner(BannerType bannerType) override;
    void HideBanner() override;

private:
    // The manager this strategy built, while it is still the SDK's.
    platform::SimAds* Manager() const;
    void Subscribe(platform::SimAds& manager);

    std::string appId_;
    platform::SimAds* manager_ = nullptr;
    platform::SimBannerView* bannerAdView_ = nullptr;
    // Handlers on the SDK's events check it, so none runs after this strategy is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace RuvuveroderadUra::Advertisement
