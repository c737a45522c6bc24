#pragma once
// Desktop stand-in for the ad mediation SDK. It "loads" ads, shows a
// full-screen cover of its own on a canvas that survives scene loads, counts
// down on the unscaled clock (the game is paused under it) and raises the
// SDK's events from the frame loop, never inside the call that asked.
//
//   rewarded:     shown -> (5 s) completed, close usable -> closed
//   interstitial: shown -> (3 s) close usable -> closed
// The close button ("CloseAd") works once usable; nobody tapping it, the ad
// closes by itself 2 s later. What the next ads do is scripted with
// SetBehaviour (and --ads on the command line).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"

namespace platform {

enum class AdType { Banner = 0, Interstitial = 1, Rewarded = 2 };

enum class AdBehaviour {
    Show,        // ads load and play to the end (the default)
    FailToLoad,  // nothing loads: not ready, a show is refused
    FailToShow,  // ads load, but showing one fails
    CloseEarly,  // the ad opens and is closed before its end: no reward
};
// "show", "fail", "close-early"; nullopt for anything else.
std::optional<AdBehaviour> ParseAdBehaviour(std::string_view text);
std::string_view ToString(AdBehaviour behaviour);

enum class BannerPosition { Bottom, Top, Left, Right };

// One banner slot. Created by the manager; drawn only while active.
class SimBannerView {
public:
    Event<> loaded;
    Event<const std::string&> failedToLoad;
    Event<> clicked;

    void SetActive(bool active);
    bool IsActive() const { return active_; }
    void SetPosition(BannerPosition position);
    BannerPosition Position() const { return position_; }
    bool IsLoaded() const { return loaded_; }

private:
    friend class SimAds;
    void Redraw();
    bool active_ = false;
    bool loaded_ = false;
    BannerPosition position_ = BannerPosition::Bottom;
    Ref<GameObject> drawn_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class SimAds {
public:
    static constexpr float kRewardedSeconds = 5.0f;      // until the reward and the close button
    static constexpr float kInterstitialSeconds = 3.0f;  // until the close button
    static constexpr float kAutoCloseSeconds = 2.0f;     // after the close button became usable
    static constexpr float kCloseEarlySeconds = 1.0f;    // when CloseEarly closes the ad
    static constexpr float kDefaultMinInterstitialInterval = 5.0f;

    // Builds the process's manager for an application id with the given ad
    // types enabled (an earlier manager is dropped) and starts loading.
    static SimAds& BuildManager(std::string appId, std::vector<AdType> enabledTypes);
    static SimAds* Manager();

    // The SDK's own minimum time between two interstitials (unscaled seconds).
    static void SetMinInterstitialInterval(float seconds);
    static float MinInterstitialInterval();

    // What the next loads and shows do.
    static void SetBehaviour(AdBehaviour behaviour);
    static AdBehaviour Behaviour();

    // Back to the process-start state: no manager, Show, default interval.
    static void ResetForTesting();

    const std::string& AppId() const { return appId_; }
    bool IsEnabled(AdType type) const;
    bool IsReadyAd(AdType type) const;
    // Starts showing; the answer comes as events in a later frame.
    void ShowAd(AdType type);
    // The banner view in the adaptive size (one per manager).
    SimBannerView& CreateBannerView();

    // What is up: the type of the ad being shown (from the show call until closed).
    std::optional<AdType> Showing() const;
    // Seconds the ad has been on screen (unscaled).
    float ShowingSeconds() const { return current_ ? current_->elapsed : 0.0f; }
    bool CloseUsable() const { return current_ && current_->closeUsable; }
    // Full-screen ads that opened.
    int OpenedCount() const { return opened_; }
    // As the close button: closes the ad when it may be closed.
    void Close();

    Event<> interstitialLoaded;
    Event<const std::string&> interstitialFailedToLoad;
    Event<> interstitialShown;
    Event<const std::string&> interstitialFailedToShow;
    Event<> interstitialClicked;
    Event<> interstitialClosed;

    Event<> rewardedCompleted;
    Event<> rewardedLoaded;
    Event<const std::string&> rewardedFailedToLoad;
    Event<> rewardedShown;
    Event<const std::string&> rewardedFailedToShow;
    Event<> rewardedClicked;
    Event<> rewardedClosed;

    SimAds(std::string appId, std::vector<AdType> enabledTypes);
    ~SimAds();
    SimAds(const SimAds&) = delete;
    SimAds& operator=(const SimAds&) = delete;

private:
    struct Current {
        AdType type;
        bool opened = false;  // the cover is up
        float elapsed = 0.0f;
        bool closeUsable = false;
        bool earned = false;
        AdBehaviour behaviour = AdBehaviour::Show;
    };
    struct Cover;

    void Load(AdType type);
    void RequestMissingLoads();
    void FailToShowLater(AdType type, std::string reason);
    void Open();
    void Tick(float dt);
    void CloseNow();
    void Clicked();
    float UnlockSeconds() const;
    void UpdateCover();

    std::string appId_;
    std::array<bool, 3> enabled_{};
    std::array<bool, 3> loaded_{};
    std::array<bool, 3> loading_{};
    std::optional<Current> current_;
    std::unique_ptr<Cover> cover_;
    std::unique_ptr<SimBannerView> banner_;
    double clock_ = 0.0;  // unscaled seconds since the manager was built
    std::optional<double> lastInterstitialClosed_;
    int opened_ = 0;
    std::uint64_t ticker_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
