#include "kit/advertisement/MediationAdControllerStrategy.h"

#include "kit/advertisement/PauseManager.h"
#include "platform/core/Log.h"
#include "platform/sdk/SimAds.h"

namespace RuvuveroderadUra::Advertisement {

using platform::AdType;
using platform::Log;
using platform::SimAds;

MediationAdControllerStrategy::MediationAdControllerStrategy(std::string appId) : appId_(std::move(appId)) {}

MediationAdControllerStrategy::~MediationAdControllerStrategy() = default;

SimAds* MediationAdControllerStrategy::Manager() const {
    return manager_ && manager_ == SimAds::Manager() ? manager_ : nullptr;
}

bool MediationAdControllerStrategy::IsRewardedLoaded() const {
    auto* m = Manager();
    return m && m->IsReadyAd(AdType::Rewarded);
}

void MediationAdControllerStrategy::Init(float adCooldown, std::function<void()> onInitializationFinished) {
    StartCooldown(adCooldown);
    SimAds::SetMinInterstitialInterval(0.0f);  // only our cooldown applies
    SimAds& manager = SimAds::BuildManager(appId_, {AdType::Banner, AdType::Interstitial, AdType::Rewarded});
    manager_ = &manager;
    Subscribe(manager);
    PauseManager::Resume();
    if (onInitializationFinished) onInitializationFinished();
}

void MediationAdControllerStrategy::Subscribe(SimAds& m) {
    std::weak_ptr<bool> alive = alive_;
    // Each handler runs only while this strategy lives.
    auto guard = [alive](auto fn) {
        return [alive, fn](auto&&... args) {
            if (!alive.expired()) fn(args...);
        };
    };
    m.interstitialLoaded.Subscribe(guard([] { Log::Info("Interstitial ad loaded"); }));
    m.interstitialFailedToLoad.Subscribe(guard([](const std::string& error) {
        Log::Info("Interstitial failed to load an ad with error: " + error);
    }));
    m.interstitialShown.Subscribe(guard([this] { InterstitialShown(); }));
    m.interstitialFailedToShow.Subscribe(guard([this](const std::string& text) { InterstitialFailedToShow(text); }));
    m.interstitialClicked.Subscribe(guard([] { Log::Info("Interstitial ad was clicked"); }));
    m.interstitialClosed.Subscribe(guard([this] { InterstitialClosed(); }));

    m.rewardedCompleted.Subscribe(guard([this] { RewardedCompleted(); }));
    m.rewardedLoaded.Subscribe(guard([] { Log::Info("Rewarded ad loaded"); }));
    m.rewardedFailedToLoad.Subscribe(guard([](const std::string& error) {
        Log::Info("Rewarded failed to load an ad with error: " + error);
    }));
    m.rewardedShown.Subscribe(guard([this] { RewardedShown(); }));
    m.rewardedFailedToShow.Subscribe(guard([this](const std::string& text) { RewardedFailedToShow(text); }));
    m.rewardedClicked.Subscribe(guard([] { Log::Info("Rewarded ad was clicked"); }));
    m.rewardedClosed.Subscribe(guard([this] { RewardedClosed(); }));

    platform::SimBannerView& banner = m.CreateBannerView();
    bannerAdView_ = &banner;
    banner.loaded.Subscribe(guard([] { Log::Info("Banner ad loaded"); }));
    banner.failedToLoad.Subscribe(guard([](const std::string& error) {
        Log::Info("Banner failed to load an ad with error: " + error);
    }));
    banner.clicked.Subscribe(guard([] { Log::Info("Banner ad was clicked"); }));
}

bool MediationAdControllerStrategy::ShowInterstitialAd(const std::string&, std::function<void()> onShown) {
    if (RefuseWhileShowing()) return false;
    SimAds* m = Manager();
    if (!m || !m->IsReadyAd(AdType::Interstitial)) {
        Log::Info("manager.IsReadyAd(AdType.Interstitial) = false");
        return false;
    }
    Log::Info("manager.IsReadyAd(AdType.Interstitial) = true");
    if (!TryRestartCooldown()) return false;
    BeginInterstitial(std::move(onShown));
    m->ShowAd(AdType::Interstitial);
    return true;
}

bool MediationAdControllerStrategy::ShowRewardedAd(std::function<void()> onRewarded, const std::string&) {
    Log::Info("ShowRewardedAd called");
    if (RefuseWhileShowing()) return false;
    if (!IsRewardedLoaded()) {
        Log::Info("Failed to call for a rewarded ad. IsRewardedLoaded = false");
        Log::Info("ShowRewardedAd NOT loaded");
        return false;
    }
    Log::Info("ShowRewardedAd loaded");
    BeginRewarded(std::move(onRewarded));
    Manager()->ShowAd(AdType::Rewarded);
    return true;
}

void MediationAdControllerStrategy::ShowBanner(BannerType bannerType) {
    if (!Manager() || !bannerAdView_) return;
    bannerAdView_->SetActive(true);
    switch (bannerType) {
        case BannerType::BOTTOM: bannerAdView_->SetPosition(platform::BannerPosition::Bottom); break;
        case BannerType::TOP: bannerAdView_->SetPosition(platform::BannerPosition::Top); break;
        case BannerType::LEFT: bannerAdView_->SetPosition(platform::BannerPosition::Left); break;
        case BannerType::RIGHT: bannerAdView_->SetPosition(platform::BannerPosition::Right); break;
    }
}

void MediationAdControllerStrategy::HideBanner() {
    if (Manager() && bannerAdView_) bannerAdView_->SetActive(false);
}

}  // namespace RuvuveroderadUra::Advertisement
