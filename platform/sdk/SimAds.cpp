#include "platform/sdk/SimAds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkPump.h"
#include "platform/sdk/StandInUi.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

struct Settings {
    float minInterstitialInterval = SimAds::kDefaultMinInterstitialInterval;
    AdBehaviour behaviour = AdBehaviour::Show;
    std::unique_ptr<SimAds> manager;
};

Settings& G() {
    // Never destroyed: the manager it holds talks to other statics when it goes.
    static Settings& s = *new Settings;
    return s;
}

std::size_t Index(AdType type) { return static_cast<std::size_t>(type); }

const char* Name(AdType type) {
    switch (type) {
        case AdType::Banner: return "banner";
        case AdType::Interstitial: return "interstitial";
        case AdType::Rewarded: return "rewarded";
    }
    return "ad";
}

// Sort orders: the full-screen cover above everything the game draws, the banner just below it.
constexpr int kCoverSortOrder = 32000;
constexpr int kBannerSortOrder = 31000;

const Color kCoverColor{0.035f, 0.04f, 0.06f, 1.0f};
const Color kCreativeColor{0.10f, 0.42f, 0.60f, 1.0f};
const Color kAccent{1.0f, 0.80f, 0.18f, 1.0f};

}  // namespace

std::optional<AdBehaviour> ParseAdBehaviour(std::string_view text) {
    if (text == "show") return AdBehaviour::Show;
    if (text == "fail") return AdBehaviour::FailToLoad;
    if (text == "close-early") return AdBehaviour::CloseEarly;
    return std::nullopt;
}

std::string_view ToString(AdBehaviour behaviour) {
    switch (behaviour) {
        case AdBehaviour::Show: return "show";
        case AdBehaviour::FailToLoad: return "fail";
        case AdBehaviour::FailToShow: return "fail-to-show";
        case AdBehaviour::CloseEarly: return "close-early";
    }
    return "show";
}

// ------------------------------------------------------------------ banner

void SimBannerView::SetActive(bool active) {
    active_ = active;
    Redraw();
}

void SimBannerView::SetPosition(BannerPosition position) {
    position_ = position;
    Redraw();
}

void SimBannerView::Redraw() {
    if (drawn_) Object::Destroy(drawn_.Get());
    drawn_ = nullptr;
    if (!active_ || !World::TryCurrent()) return;
    RectTransform& root = standin::PersistentCanvas("Banner ad", kBannerSortOrder);
    drawn_ = &root.GetGameObject();
    const bool side = position_ == BannerPosition::Left || position_ == BannerPosition::Right;
    Vector2 anchor{0.5f, 0.0f};
    if (position_ == BannerPosition::Top) anchor = {0.5f, 1.0f};
    if (position_ == BannerPosition::Left) anchor = {0.0f, 0.5f};
    if (position_ == BannerPosition::Right) anchor = {1.0f, 0.5f};
    Button& strip = standin::CaptionButton(root, "BannerAd", standin::Tr("ads.banner", "Banner ad"), kCreativeColor);
    standin::Place(RectOf(strip.GetGameObject()), anchor, {}, side ? Vector2{320, 50} : Vector2{728, 90});
    std::weak_ptr<bool> alive = alive_;
    strip.onClick.Subscribe(strip, [this, alive] {
        if (!alive.expired()) clicked.Invoke();
    });
}

// ------------------------------------------------------------------ the cover

struct SimAds::Cover {
    Ref<GameObject> root;
    Ref<Text> status;
    Ref<Button> close;
    Ref<Image> progress;
};

SimAds& SimAds::BuildManager(std::string appId, std::vector<AdType> enabledTypes) {
    G().manager = std::make_unique<SimAds>(std::move(appId), std::move(enabledTypes));
    return *G().manager;
}

SimAds* SimAds::Manager() { return G().manager.get(); }

void SimAds::SetMinInterstitialInterval(float seconds) {
    G().minInterstitialInterval = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

float SimAds::MinInterstitialInterval() { return G().minInterstitialInterval; }

void SimAds::SetBehaviour(AdBehaviour behaviour) {
    G().behaviour = behaviour;
    if (auto* m = Manager()) m->RequestMissingLoads();
}

AdBehaviour SimAds::Behaviour() { return G().behaviour; }

void SimAds::ResetForTesting() {
    G().manager.reset();
    G().minInterstitialInterval = kDefaultMinInterstitialInterval;
    G().behaviour = AdBehaviour::Show;
}

SimAds::SimAds(std::string appId, std::vector<AdType> enabledTypes) : appId_(std::move(appId)) {
    for (AdType t : enabledTypes) enabled_[Index(t)] = true;
    Log::Info(Format("Ad stand-in: manager built for \"{0}\"", appId_));
    std::weak_ptr<bool> alive = alive_;
    ticker_ = SdkPump::AddTicker([this, alive](float dt) {
        if (!alive.expired()) Tick(dt);
    });
    RequestMissingLoads();
}

SimAds::~SimAds() {
    SdkPump::RemoveTicker(ticker_);
    if (cover_ && cover_->root) Object::Destroy(cover_->root.Get());
    if (banner_ && banner_->drawn_) Object::Destroy(banner_->drawn_.Get());
}

bool SimAds::IsEnabled(AdType type) const { return enabled_[Index(type)]; }

bool SimAds::IsReadyAd(AdType type) const {
    if (!IsEnabled(type) || type == AdType::Banner || current_) return false;
    if (Behaviour() == AdBehaviour::FailToLoad || !loaded_[Index(type)]) return false;
    if (type == AdType::Interstitial && lastInterstitialClosed_ &&
        clock_ - *lastInterstitialClosed_ < MinInterstitialInterval())
        return false;
    return true;
}

void SimAds::RequestMissingLoads() {
    for (AdType t : {AdType::Interstitial, AdType::Rewarded})
        if (IsEnabled(t) && !loaded_[Index(t)]) Load(t);
}

// Loading finishes in a later frame: loaded, or failed with a reason.
void SimAds::Load(AdType type) {
    if (loading_[Index(type)]) return;
    loading_[Index(type)] = true;
    std::weak_ptr<bool> alive = alive_;
    SdkPump::Post([this, alive, type] {
        if (alive.expired()) return;
        loading_[Index(type)] = false;
        const bool rewarded = type == AdType::Rewarded;
        if (Behaviour() == AdBehaviour::FailToLoad) {
            const std::string reason = "No fill (scripted)";
            (rewarded ? rewardedFailedToLoad : interstitialFailedToLoad).Invoke(reason);
            return;
        }
        loaded_[Index(type)] = true;
        (rewarded ? rewardedLoaded : interstitialLoaded).Invoke();
    });
}

void SimAds::FailToShowLater(AdType type, std::string reason) {
    Log::Warning(Format("Ad stand-in: the {0} ad cannot show: {1}", Name(type), reason));
    std::weak_ptr<bool> alive = alive_;
    SdkPump::Post([this, alive, type, reason] {
        if (alive.expired()) return;
        (type == AdType::Rewarded ? rewardedFailedToShow : interstitialFailedToShow).Invoke(reason);
        RequestMissingLoads();
    });
}

void SimAds::ShowAd(AdType type) {
    // Every refusal still answers with "failed to show", as the SDK does, so
    // a caller that paused for the ad always hears back.
    if (type == AdType::Banner) return FailToShowLater(type, "banners are shown through their view");
    if (!IsEnabled(type)) return FailToShowLater(type, "ad type not enabled");
    if (current_) return FailToShowLater(type, "another ad is showing");
    if (!IsReadyAd(type)) return FailToShowLater(type, "no ad loaded");
    loaded_[Index(type)] = false;  // an ad plays once
    if (Behaviour() == AdBehaviour::FailToShow) return FailToShowLater(type, "the ad could not be displayed (scripted)");
    current_ = Current{type};
    current_->behaviour = Behaviour();
    std::weak_ptr<bool> alive = alive_;
    SdkPump::Post([this, alive] {
        if (!alive.expired()) Open();
    });
}

float SimAds::UnlockSeconds() const {
    return current_ && current_->type == AdType::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
}

void SimAds::Open() {
    if (!current_ || current_->opened) return;
    current_->opened = true;
    ++opened_;
    const bool rewarded = current_->type == AdType::Rewarded;
    Log::Info(Format("Ad stand-in: {0} ad on screen", Name(current_->type)));

    cover_ = std::make_unique<Cover>();
    if (World::TryCurrent()) {
        using namespace standin;
        RectTransform& root = PersistentCanvas("Advertisement", kCoverSortOrder);
        cover_->root = &root.GetGameObject();
        // Opaque and a raycast target: nothing under the ad can be tapped.
        Image& back = Panel(root, "Cover", kCoverColor, nullptr);
        back.GetRectTransform().StretchToParent();

        Image& creative = Panel(root, "Creative", kCreativeColor);
        Place(creative.GetRectTransform(), {0.5f, 0.5f}, {0, 10}, {820, 420});
        RectTransform& titleArea = CreateUIObject("TitleArea", &creative.GetRectTransform());
        titleArea.SetAnchors({0.05f, 0.56f}, {0.95f, 0.88f});
        titleArea.SetSizeDelta({});
        Text& title = Label(titleArea, "Title", Tr("ads.title", "Advertisement"), 64);
        title.fontStyle = Font::Bold;
        RectTransform& messageArea = CreateUIObject("MessageArea", &creative.GetRectTransform());
        messageArea.SetAnchors({0.08f, 0.38f}, {0.92f, 0.56f});
        messageArea.SetSizeDelta({});
        Label(messageArea, "Message",
              rewarded ? Tr("ads.messageRewarded", "Watch to the end to earn your reward")
                       : Tr("ads.message", "Your game continues right after this message"),
              28, Color(1, 1, 1, 0.85f));
        Button& more = CaptionButton(creative.GetRectTransform(), "LearnMore", Tr("ads.learnMore", "Learn more"),
                                     Color::white, kCreativeColor);
        Place(RectOf(more.GetGameObject()), {0.5f, 0.0f}, {0, 40}, {280, 68});
        std::weak_ptr<bool> alive = alive_;
        more.onClick.Subscribe(more, [this, alive] {
            if (!alive.expired()) Clicked();
        });

        Image& badge = Panel(root, "AdBadge", kAccent);
        Text& badgeText = Label(badge.GetRectTransform(), "Text", Tr("ads.badge", "Ad"), 24, Color(0.1f, 0.1f, 0.1f));
        badgeText.fontStyle = Font::Bold;
        badgeText.horizontalOverflow = HorizontalWrapMode::Overflow;
        // As wide as the word needs: "Ad" is short, other languages are not.
        Place(badge.GetRectTransform(), {0.0f, 1.0f}, {28, -28}, {std::max(72.0f, badgeText.PreferredWidth() + 32), 40});

        RectTransform& statusArea = CreateUIObject("Status", &root);
        Place(statusArea, {1.0f, 1.0f}, {-116, -28}, {480, 64});
        cover_->status = &Label(statusArea, "Text", "", 28, Color(1, 1, 1, 0.9f), TextAnchor::MiddleRight);

        Button& close = CaptionButton(root, "CloseAd", "", Color(1, 1, 1, 0.16f));
        close.GetComponent<Image>()->sprite = DiscSprite();
        close.GetComponent<Image>()->type = Image::Type::Simple;
        close.colors.disabledColor = Color(1, 1, 1, 1);  // the locked disc shows the countdown, not a grey-out
        Place(RectOf(close.GetGameObject()), {1.0f, 1.0f}, {-28, -24}, {72, 72});
        close.SetInteractable(false);
        close.onClick.Subscribe(close, [this, alive] {
            if (!alive.expired()) Close();
        });
        cover_->close = &close;

        Image& track = Panel(root, "Progress", Color(1, 1, 1, 0.12f), nullptr);
        RectTransform& trackRt = track.GetRectTransform();
        trackRt.SetAnchors({0, 0}, {1, 0});
        trackRt.SetPivot({0.5f, 0});
        trackRt.SetAnchoredPosition({});
        trackRt.SetSizeDelta({0, 10});
        Image& fill = Panel(trackRt, "Fill", kAccent, nullptr);
        fill.GetRectTransform().StretchToParent();
        fill.type = Image::Type::Filled;
        fill.fillMethod = Image::FillMethod::Horizontal;
        fill.SetFillAmount(0);
        cover_->progress = &fill;
        UpdateCover();
    }
    (rewarded ? rewardedShown : interstitialShown).Invoke();
}

void SimAds::UpdateCover() {
    if (!cover_ || !current_) return;
    const float unlock = UnlockSeconds();
    const int left = static_cast<int>(std::ceil(std::max(0.0f, unlock - current_->elapsed) - 1e-4f));
    const bool rewarded = current_->type == AdType::Rewarded;
    if (cover_->status) {
        std::string text;
        if (!current_->closeUsable)
            text = Format(rewarded ? standin::Tr("ads.rewardIn", "Reward in {0} s") : standin::Tr("ads.closeIn", "Close in {0} s"), left);
        else if (rewarded && current_->earned)
            text = standin::Tr("ads.rewardEarned", "Reward earned!");
        cover_->status->SetText(std::move(text));
    }
    if (cover_->close) {
        cover_->close->SetInteractable(current_->closeUsable);
        if (Text* caption = standin::CaptionOf(*cover_->close)) {
            caption->SetText(current_->closeUsable ? "\u2715" : std::to_string(left));
            caption->fontSize = current_->closeUsable ? 34 : 30;
        }
    }
    if (cover_->progress) cover_->progress->SetFillAmount(unlock > 0 ? std::min(1.0f, current_->elapsed / unlock) : 1.0f);
}

void SimAds::Tick(float dt) {
    clock_ += dt;
    if (!current_ || !current_->opened) return;
    current_->elapsed += dt;
    const float unlock = UnlockSeconds();
    if (current_->behaviour == AdBehaviour::CloseEarly && current_->elapsed >= kCloseEarlySeconds) {
        Log::Info(Format("Ad stand-in: the {0} ad was closed before its end", Name(current_->type)));
        return CloseNow();
    }
    if (!current_->closeUsable && current_->elapsed >= unlock) {
        current_->closeUsable = true;
        if (current_->type == AdType::Rewarded) {
            current_->earned = true;
            UpdateCover();
            rewardedCompleted.Invoke();
            if (!current_) return;  // a handler closed it
        }
    }
    if (current_->closeUsable && current_->elapsed >= unlock + kAutoCloseSeconds) {
        Log::Info(Format("Ad stand-in: the {0} ad closed by itself", Name(current_->type)));
        return CloseNow();
    }
    UpdateCover();
}

void SimAds::Close() {
    if (!current_ || !current_->opened || !current_->closeUsable) return;
    CloseNow();
}

void SimAds::CloseNow() {
    if (!current_) return;
    const AdType type = current_->type;
    current_.reset();
    if (cover_ && cover_->root) Object::Destroy(cover_->root.Get());
    cover_.reset();
    if (type == AdType::Interstitial) lastInterstitialClosed_ = clock_;
    (type == AdType::Rewarded ? rewardedClosed : interstitialClosed).Invoke();
    RequestMissingLoads();
}

void SimAds::Clicked() {
    if (!current_) return;
    Log::Info(Format("Ad stand-in: the advertiser's page of the {0} ad would open", Name(current_->type)));
    (current_->type == AdType::Rewarded ? rewardedClicked : interstitialClicked).Invoke();
}

SimBannerView& SimAds::CreateBannerView() {
    if (banner_) return *banner_;
    banner_ = std::make_unique<SimBannerView>();
    std::weak_ptr<bool> alive = alive_;
    SdkPump::Post([this, alive] {
        if (alive.expired() || !banner_) return;
        if (Behaviour() == AdBehaviour::FailToLoad || !IsEnabled(AdType::Banner)) {
            banner_->failedToLoad.Invoke(IsEnabled(AdType::Banner) ? "No fill (scripted)" : "ad type not enabled");
            return;
        }
        banner_->loaded_ = true;
        banner_->loaded.Invoke();
    });
    return *banner_;
}

std::optional<AdType> SimAds::Showing() const {
    if (!current_) return std::nullopt;
    return current_->type;
}

}  // namespace platform
