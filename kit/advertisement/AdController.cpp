#include "kit/advertisement/AdController.h"

#include <cmath>

#include "kit/ProjectConfig.h"
#include "kit/advertisement/IAdControllerStrategy.h"
#include "kit/advertisement/MediationAdControllerStrategy.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Log.h"

namespace RuvuveroderadUra::Advertisement {

using platform::Log;

namespace {

struct State {
    std::unique_ptr<IAdControllerStrategy> _adControllerStrategy;
    std::unique_ptr<IAdControllerStrategy> forTesting;
    std::string disableAdsRemoteKey;
    platform::Event<> onRewardedFailed;
    platform::Event<> onInterstitialShown;
    std::function<bool()> noAdsOwned;
};

State& S() {
    static State s;
    return s;
}

bool AdsAllowed() {
    const std::string& key = S().disableAdsRemoteKey;
    if (key.empty()) {
        Log::Warning("ProjectConfig.disableAdsRemoteKey is empty. AllowAds = true");
        return true;
    }
    return Remote::RemoteConfig::GetInt(key, -1) == -1;
}

IAdControllerStrategy* Ready(const char* what) {
    auto* strategy = S()._adControllerStrategy.get();
    if (!strategy) Log::Error(std::string(what) + " before AdController.Init: refused");
    return strategy;
}

}  // namespace

void AdController::Init() {
    auto& s = S();
    if (s._adControllerStrategy) {
        Log::Warning("AdController.Init called again; the first strategy stays");
        return;
    }
    const ProjectConfig config = ProjectConfig::LoadConfig().value_or(ProjectConfig{});
    float cooldown = config.adCooldownAndroid;
    if (!std::isfinite(cooldown)) {
        Log::Error("ProjectConfig.adCooldownAndroid is not a finite number; using the default");
        cooldown = ProjectConfig{}.adCooldownAndroid;
    }
    s.disableAdsRemoteKey = config.disableAdsRemoteKey;
    if (s.forTesting) s._adControllerStrategy = std::move(s.forTesting);
    else s._adControllerStrategy = std::make_unique<MediationAdControllerStrategy>(config.mediationAndroidManagerID);
    s._adControllerStrategy->Init(cooldown, &AdController::OnInitializationFinished);
    s._adControllerStrategy->OnRewardedFailed().Subscribe([] {
        if (S().onRewardedFailed.HasSubscribers()) S().onRewardedFailed.Invoke();
    });
}

bool AdController::ShowInterstitial(const std::string& placement, std::function<void()> onShown) {
    auto* strategy = Ready("ShowInterstitial");
    if (!strategy) return false;
    if (!AdsAllowed()) {
        Log::Info("Inter ads are not allowed");
        return false;
    }
    if (S().noAdsOwned && S().noAdsOwned()) {
        Log::Info("Inter ads are removed: no-ads is owned");
        return false;
    }
    Log::Info("Call for an inter");
    return strategy->ShowInterstitialAd(placement, [onShown = std::move(onShown)] {
        if (onShown) onShown();
        if (S().onInterstitialShown.HasSubscribers()) S().onInterstitialShown.Invoke();
    });
}

bool AdController::ShowReward(std::function<void()> reward, const std::string& placement) {
    auto* strategy = Ready("ShowReward");
    if (!strategy) return false;
    Log::Info("Call for a rewarded ad");
    return strategy->ShowRewardedAd(std::move(reward), placement);
}

float AdController::CurrentAdCooldown() {
    auto* strategy = S()._adControllerStrategy.get();
    return strategy ? strategy->CurrentAdCooldown() : 0.0f;
}

bool AdController::IsRewardedLoaded() {
    auto* strategy = S()._adControllerStrategy.get();
    return strategy && strategy->IsRewardedLoaded();
}

int AdController::AdsShown() {
    auto* strategy = S()._adControllerStrategy.get();
    return strategy ? strategy->AdsShown() : 0;
}

platform::Event<>& AdController::OnRewardedFailed() { return S().onRewardedFailed; }

platform::Event<>& AdController::OnInterstitialShown() { return S().onInterstitialShown; }

void AdController::SetNoAdsCheck(std::function<bool()> owned) { S().noAdsOwned = std::move(owned); }

bool AdController::IsInitialized() { return S()._adControllerStrategy != nullptr; }

IAdControllerStrategy* AdController::Strategy() { return S()._adControllerStrategy.get(); }

void AdController::UseStrategyForTesting(std::unique_ptr<IAdControllerStrategy> strategy) {
    S().forTesting = std::move(strategy);
}

void AdController::ResetForTesting() {
    auto& s = S();
    s._adControllerStrategy.reset();
    s.forTesting.reset();
    s.disableAdsRemoteKey.clear();
    s.onRewardedFailed.Clear();
    s.onInterstitialShown.Clear();
    s.noAdsOwned = nullptr;
}

}  // namespace RuvuveroderadUra::Advertisement
