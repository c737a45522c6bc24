#include "game/shop/ShopUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/economy/Wallet.h"
#include "game/screens/CoinIcon.h"
#include "game/screens/UIKit.h"
#include "game/screens/Widgets.h"
#include "game/shop/PurchaseConsumers.h"
#include "kit/Analytics.h"
#include "kit/BackgroundChecker.h"
#include "kit/advertisement/AdController.h"
#include "kit/iap/IAPController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/text/Localization.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Canvas.h"
#include "progress/FlagController.h"
#include "progress/SaveController.h"

namespace Game {

using namespace platform;
using RuvuveroderadUra::ServerTime;
using RuvuveroderadUra::IAP::IAPController;

namespace {

Ref<ShopUI> g_shop;

std::string CoinsText(int coins) {
    return "<sprite index=coin> " + platform::Localization::Number(coins);
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

const Color kTile{0.13f, 0.16f, 0.24f, 1};
using UIKit::kGreen;
using UIKit::kGold;

}  // namespace

// ------------------------------------------------------------------ ShopItem

void ShopItem::Start() {
    if (wired_ || !button) return;
    wired_ = true;
    button->onClick.Subscribe(*this, [this] { onClick.Invoke(*this); });
}

void ShopItem::SetUI(const std::string& priceStr, int rewardValue) {
    if (price) price->SetText(ReplaceAll(priceStr, "YAN", "<sprite name=YAN>"));
    if (reward) reward->SetText(CoinsText(rewardValue));
    rewardValue_ = rewardValue;
}

// ------------------------------------------------------------------ ShopUI

ShopUI* ShopUI::Instance() { return g_shop.Get(); }

void ShopUI::Start() {
    if (close) close->onClick.Subscribe(*this, [this] { Hide(); });
    moneySub_ = Wallet::OnMoneyChanged.Subscribe(*this, [this] {
        if (wanted_) ShowHeader();
    });
    g_shop = this;
    Hide();
    StartRoutine(Initialise());
}

void ShopUI::OnDestroy() {
    Wallet::OnMoneyChanged.Unsubscribe(moneySub_);
    if (g_shop.Get() == this) g_shop = nullptr;
}

Routine ShopUI::Initialise() {
    for (auto& tile : shopItems)
        if (tile) tile->GetGameObject().SetActive(false);
    while (!IAPController::IsInitialized()) co_await NextFrame();
    // One tile per coin pack the store priced, in the store's order.
    for (const auto& item : IAPController::GetItems()) {
        const auto* pack = dynamic_cast<const MoneyIAPItemConsumer*>(IAPController::ConsumerFor(item.id));
        if (pack) AddTile(item.id, item.price, pack->coins);
    }
    for (auto* tabs : GetGameObject().GetComponentsInChildren<HideTabIfNoActiveObjectsInside>(true)) tabs->Check();
}

void ShopUI::AddTile(const std::string& productId, const std::string& priceText, int coins) {
    if (!itemsRow) return;
    const int n = static_cast<int>(shopItems.size()) + 1;
    Button& b = UIKit::Button(*itemsRow, Format("CoinPack_{0}", n), "", kTile);
    b.transition = Selectable::Transition::Scale;
    RectTransform& rt = UIKit::Rect(b);
    rt.SetSizeDelta({230, 270});
    if (auto* caption = b.GetComponentInChildren<Text>()) caption->GetGameObject().SetActive(false);
    Image& coin = CoinIcon::Image(rt, "Coin", 84);
    UIKit::Place(coin.GetRectTransform(), {0.5f, 1}, {0, -26}, {84, 84});
    coin.raycastTarget = false;
    Text& reward = UIKit::Label(rt, "Reward", "", 34, TextAnchor::MiddleCenter, kGold);
    CoinIcon::Use(reward);
    reward.fontStyle = Font::Bold;
    UIKit::Place(reward.GetRectTransform(), {0.5f, 1}, {0, -124}, {210, 48});
    Image& priceBack = UIKit::Panel(rt, "Price tag", kGreen);
    priceBack.raycastTarget = false;
    UIKit::Place(priceBack.GetRectTransform(), {0.5f, 0}, {0, 18}, {190, 58});
    Text& price = UIKit::Label(priceBack.GetRectTransform(), "Price", "", 30);
    price.fontStyle = Font::Bold;

    auto& tile = b.GetGameObject().AddComponent<ShopItem>();
    tile.id = productId;
    tile.button = &b;
    tile.reward = &reward;
    tile.price = &price;
    tile.SetUI(priceText, coins);
    tile.onClick.Subscribe(tile, [](ShopItem& t) { IAPController::Purchase(t.id); });
    // Laid out left to right, centred as a group.
    shopItems.push_back(&tile);
    const float step = 250;
    const float first = -0.5f * step * static_cast<float>(shopItems.size() - 1);
    for (std::size_t i = 0; i < shopItems.size(); ++i) {
        if (!shopItems[i]) continue;
        RectTransform& r = UIKit::Rect(*shopItems[i]);
        UIKit::Place(r, {0.5f, 0.5f}, {first + step * static_cast<float>(i), 0}, {230, 270});
        r.SetPivot({0.5f, 0.5f});
    }
}

std::string ShopUI::LackText(const std::string& translatedTemplate, int lackCoins) {
    return NumberFormat::ReplaceDigitRuns(translatedTemplate, platform::Localization::Number(lackCoins));
}

void ShopUI::Show(std::optional<int> lackCoins) {
    if (lackCoins && *lackCoins > 0) wanted_ = static_cast<long long>(Wallet::Money()) + *lackCoins;
    else wanted_.reset();
    ShowHeader();
    if (canvas) canvas->SetActive(true);
}

std::optional<int> ShopUI::Missing() const {
    if (!wanted_) return std::nullopt;
    const long long missing = *wanted_ - Wallet::Money();
    if (missing <= 0) return std::nullopt;
    return static_cast<int>(std::min<long long>(missing, std::numeric_limits<int>::max()));
}

void ShopUI::ShowHeader() {
    const std::optional<int> missing = Missing();
    if (!missing) wanted_.reset();  // reached: an ordinary shop from now on
    if (!header) return;
    header->SetText(missing ? LackText(Localization::TranslateCount(lackTemplateText, *missing), *missing)
                            : Localization::Translate("Get Coins"));
}

void ShopUI::Hide() {
    if (canvas) canvas->SetActive(false);
}

bool ShopUI::IsShown() const { return canvas && canvas->ActiveSelf(); }

// ------------------------------------------------------------------ ShopRewarded

ShopRewarded::Look ShopRewarded::LookAt(std::optional<ServerTime::TimePoint> last, ServerTime::TimePoint now,
                                        int timerSeconds) {
    if (!last) return {true, {}};
    const double since = std::chrono::duration<double>(now - *last).count();
    const double remaining = static_cast<double>(timerSeconds) - since;
    if (!(remaining > 0.0)) return {true, {}};
    // A grant stamped later than now (the clock went back) waits at most one interval.
    const double left = std::min(remaining, static_cast<double>(std::max(timerSeconds, 0)));
    const long long whole = static_cast<long long>(left);
    return {false, Format("{0}:{1}", NumberFormat::ZeroPadded(whole / 60, 2), NumberFormat::ZeroPadded(whole % 60, 2))};
}

void ShopRewarded::Start() {
    timerSeconds = FlagController::ShopRewardedTimerSeconds();
    // The clock lives for the process; every later shop finds it running.
    auto* checker = RuvuveroderadUra::BackgroundChecker::Instance();
    if (!ServerTime::IsInitialized() && checker) ServerTime::Init(checker);
    if (reward) reward->SetText(CoinsText(rewardAmount));
    if (button) {
        button->onClick.Subscribe(*this, [this] {
            // A second tap cannot reach here while the ad is up: its cover takes taps.
            if (!available_) return;
            Ref<ShopRewarded> self = this;
            RuvuveroderadUra::Advertisement::AdController::ShowReward(
                [self] {
                    if (self) self->Grant();
                },
                "shop");
        });
    }
    Apply({false, {}});
}

std::optional<ServerTime::TimePoint> ShopRewarded::Last() {
    const std::string stored = SaveController::LastTimeRewardedCoinsAquiredInShop();
    if (stored.empty()) return std::nullopt;
    if (!cachedText_ || *cachedText_ != stored) {
        cachedText_ = stored;
        cachedLastTimeRewardedCoinsAquiredInShop = ServerTime::Parse(stored);
        if (!cachedLastTimeRewardedCoinsAquiredInShop)
            Log::WarningFormat("The time of the last shop reward cannot be read (\"{0}\"); the reward is open", stored);
    }
    return cachedLastTimeRewardedCoinsAquiredInShop;
}

void ShopRewarded::Update() {
    // The clock starts once the background checker that feeds it exists.
    if (!ServerTime::IsInitialized()) {
        if (auto* checker = RuvuveroderadUra::BackgroundChecker::Instance()) ServerTime::Init(checker);
        if (!ServerTime::IsInitialized()) return;
    }
    const auto now = ServerTime::GetServerTime();
    if (!now) return;
    Apply(LookAt(Last(), *now, timerSeconds));
}

void ShopRewarded::Apply(const Look& look) {
    available_ = look.available;
    if (canvasGroup) canvasGroup->SetAlpha(look.available ? 1.0f : 0.3f);
    if (timer) {
        timer->GetGameObject().SetActive(!look.available && !look.timer.empty());
        timer->SetText(look.timer);
    }
    if (button) button->SetInteractable(look.available);
}

void ShopRewarded::Grant() {
    const auto now = ServerTime::GetServerTime();
    // The coins and the time they were given land together: a kill between
    // them cannot leave the interval open after a grant.
    {
        SaveController::Batch batch;
        Wallet::AddMoney(rewardAmount);
        if (now) SaveController::SetLastTimeRewardedCoinsAquiredInShop(ServerTime::ToText(*now));
        else Log::Warning("Shop reward given without a clock time; its interval does not start");
    }
    cachedText_.reset();
    RuvuveroderadUra::Analytics::ReportEvent("ads:rev_rewarded", {{"placement", "shop_rewarded"}});
}

// ------------------------------------------------------------------ NoAdsBtn

void NoAdsBtn::RequestPopUp() {
    if (!IsAlreadyShownFirstPopUp && FlagController::ShowNoAdsForceOnFirstAd()) {
        IsRequestPopUp = true;
        IsAlreadyShownFirstPopUp = true;
        return;
    }
    if (CurrentPopUpSkips < FlagController::NoAdsPopUpSkips()) {
        ++CurrentPopUpSkips;
    } else {
        CurrentPopUpSkips = 0;
        IsRequestPopUp = true;
    }
}

void NoAdsBtn::ResetForTesting() {
    IsRequestPopUp = false;
    CurrentPopUpSkips = 0;
    IsAlreadyShownFirstPopUp = false;
}

void NoAdsBtn::Start() {
    if (button)
        button->onClick.Subscribe(*this, [this] {
            if (iapItem) IAPController::Purchase(*iapItem);
        });
    if (closePopUpBtn)
        closePopUpBtn->onClick.Subscribe(*this, [this] {
            if (popUp) popUp->SetActive(false);
        });
    if (popUp) popUp->SetActive(false);
    if (canvas) canvas->SetActive(false);
    // Looked up from Update, so a panel hidden meanwhile does not stop the search.
    searching_ = FlagController::ShowNoAds() && !SaveController::NoAds();
}

void NoAdsBtn::FindItem() {
    searching_ = false;
    const auto items = IAPController::GetItems();
    for (const auto& item : items) {
        if (iapItem) break;
        if (dynamic_cast<const NoAdsIAPItemConsumer*>(IAPController::ConsumerFor(item.id))) {
            iapItem = item.id;
            if (price) price->SetText(item.price);
        }
    }
    if (canvas) canvas->SetActive(iapItem.has_value() && !SaveController::NoAds());
}

void NoAdsBtn::Update() {
    if (searching_ && IAPController::IsInitialized()) FindItem();
    const bool shown = canvas && canvas->ActiveSelf();
    if (SaveController::NoAds() && shown) {
        canvas->SetActive(false);
        return;
    }
    // Only a button with a pop-up takes the request.
    if (IsRequestPopUp && shown && popUp) {
        popUp->SetActive(true);
        popUpShownCounter += Time::UnscaledDeltaTime();
        if (popUpShownCounter > popUpShownThresholdToMarkAsShown) {
            popUpShownCounter = 0.0f;
            IsRequestPopUp = false;
        }
    }
}

}  // namespace Game
