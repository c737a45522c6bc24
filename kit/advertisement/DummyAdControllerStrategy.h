#pragma once
// Ads simulated without any SDK: every ad "plays" at once, inside the call.
#include "kit/advertisement/AdControllerStrategyBase.h"

namespace RuvuveroderadUra::Advertisement {

class DummyAdControllerStrategy final : public AdControllerStrategyBase {
public:
    bool IsRewardedLoaded() const override { return true; }
    void Init(float adCooldown, std::function<void()> onInitializationFinished) override;
    bool ShowRewardedAd(std::function<void()> onRewarded, const std::string& placement) override;
    bool ShowInterstitialAd(const std::string& placement, std::function<void()> onShown) override;
    void ShowBanner(BannerType) override {}
    void HideBanner() override {}
};

}  // namespace RuvuveroderadUra::Advertisement
