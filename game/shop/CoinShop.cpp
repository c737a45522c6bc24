#include "game/shop/CoinShop.h"

#include "game/screens/BackKey.h"
#include "game/screens/CoinIcon.h"
#include "game/screens/MoneyView.h"
#include "game/screens/UIKit.h"
#include "game/shop/PurchaseConsumers.h"
#include "game/shop/ShopUI.h"
#include "kit/BackgroundChecker.h"
#include "kit/advertisement/AdController.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataAssets.h"
#include "platform/ui/Canvas.h"
#include "progress/SaveController.h"

namespace Game {

using namespace platform;
using RuvuveroderadUra::Advertisement::AdController;

namespace {

constexpr int kDefaultRewardedCoins = 200;
// Over the garage's own canvas, under its loading cover.
constexpr int kShopSortOrder = 40;
constexpr int kOfferSortOrder = 45;

const Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
const Color kCard{0.08f, 0.1f, 0.15f, 0.97f};
using UIKit::kBlue;
using UIKit::kGreen;
const Color kPurple{0.55f, 0.3f, 0.75f, 1};
using UIKit::kGold;
using UIKit::kSoft;

Text& Caption(Button& b) { return *b.GetComponentInChildren<Text>(); }

void CoinsButton(MoneyView& coins, ShopUI& shop) {
    RectTransform& pill = UIKit::Rect(coins);
    Button& open = UIKit::Button(pill, "Coins", "", Color(1, 1, 1, 0.0f));
    UIKit::Rect(open).StretchToParent();
    open.transition = Selectable::Transition::Scale;
    Caption(open).GetGameObject().SetActive(false);
    // The "+" that says the display opens the shop.
    Image& plus = UIKit::Panel(UIKit::Rect(open), "Plus", kGreen);
    plus.raycastTarget = false;
    UIKit::Place(plus.GetRectTransform(), {0, 0.5f}, {-18, 0}, {40, 40});
    plus.GetRectTransform().SetPivot({0.5f, 0.5f});
    Text& sign = UIKit::Label(plus.GetRectTransform(), "Sign", "", 34);
    sign.SetText("+");
    sign.fontStyle = Font::Bold;
    Ref<ShopUI> shopRef = &shop;
    open.onClick.Subscribe(open, [shopRef] {
        if (shopRef) shopRef->Show();
    });
}

void RewardedTile(RectTransform& card) {
    Button& b = UIKit::Button(card, "RewardedCoins", "", kBlue);
    b.transition = Selectable::Transition::Scale;
    UIKit::Place(UIKit::Rect(b), {0, 0}, {40, 34}, {400, 112});
    auto& group = b.GetGameObject().AddComponent<CanvasGroup>();
    Text& caption = Caption(b);
    caption.GetGameObject().AddComponent<UIKit::LocalizedText>().key = "shop.watch";
    caption.fontSize = 28;
    caption.fontStyle = Font::Bold;
    caption.alignment = TextAnchor::MiddleLeft;
    caption.GetRectTransform().SetOffsetMin({24, 40});
    Text& reward = UIKit::Label(UIKit::Rect(b), "Reward", "", 32, TextAnchor::MiddleLeft, kGold);
    CoinIcon::Use(reward);
    reward.fontStyle = Font::Bold;
    reward.GetRectTransform().SetOffsetMin({24, 0});
    reward.GetRectTransform().SetOffsetMax({0, -52});
    Text& timer = UIKit::Label(UIKit::Rect(b), "Timer", "", 34, TextAnchor::MiddleRight);
    timer.fontStyle = Font::Bold;
    timer.GetRectTransform().SetOffsetMax({-24, 0});

    auto& tile = b.GetGameObject().AddComponent<ShopRewarded>();
    tile.reward = &reward;
    tile.rewardAmount = CoinShop::RewardedCoins();
    tile.canvasGroup = &group;
    tile.timer = &timer;
    tile.button = &b;
}

// The no-ads button of the shop (no pop-up of its own).
void NoAdsTile(RectTransform& card) {
    RectTransform& holder = CreateUIObject("No ads", &card);
    holder.StretchToParent();
    Button& b = UIKit::Button(holder, "NoAds", "shop.noAds", kPurple);
    b.transition = Selectable::Transition::Scale;
    UIKit::Place(UIKit::Rect(b), {1, 0}, {-40, 34}, {400, 112});
    Text& caption = Caption(b);
    caption.fontSize = 28;
    caption.fontStyle = Font::Bold;
    caption.alignment = TextAnchor::MiddleLeft;
    caption.GetRectTransform().SetOffsetMin({24, 0});
    Text& price = UIKit::Label(UIKit::Rect(b), "Price", "", 32, TextAnchor::MiddleRight);
    price.fontStyle = Font::Bold;
    price.GetRectTransform().SetOffsetMax({-24, 0});
    auto& btn = holder.GetGameObject().AddComponent<NoAdsBtn>();
    btn.canvas = &b.GetGameObject();
    btn.button = &b;
    btn.price = &price;
}

ShopUI& ShopPanel() {
    RectTransform& root = UIKit::Canvas("Coin shop canvas", kShopSortOrder);
    RectTransform& panel = CreateUIObject("Coin shop", &root);
    panel.StretchToParent();
    Image& shade = UIKit::Panel(panel, "Shade", kShade);
    shade.GetRectTransform().StretchToParent();
    Image& cardBack = UIKit::Panel(panel, "Card", kCard);
    RectTransform& card = cardBack.GetRectTransform();
    UIKit::Place(card, {0.5f, 0.5f}, {0, 0}, {940, 600});
    card.SetPivot({0.5f, 0.5f});

    Text& header = UIKit::Label(card, "Header", "", 44, TextAnchor::MiddleCenter);
    header.fontStyle = Font::Bold;
    // Centred, clear of the balance on its left; one line high, so a long
    // shortfall line shrinks instead of wrapping or running under the balance.
    UIKit::Place(header.GetRectTransform(), {0.5f, 1}, {0, -24}, {416, 56});
    header.resizeTextForBestFit = true;
    header.resizeTextMinSize = 24;
    header.resizeTextMaxSize = 44;
    // The balance in the shop itself: the garage's display is under the shade.
    MoneyView& balance = MoneyView::Build(card, "Shop balance");
    UIKit::Place(UIKit::Rect(balance), {0, 1}, {20, -22}, {230, 60});
    Button& close = UIKit::Button(card, "CloseShop", "", Color(1, 1, 1, 0.14f));
    UIKit::Place(UIKit::Rect(close), {1, 1}, {-20, -20}, {64, 64});
    Caption(close).SetText("\u2715");
    Caption(close).fontSize = 32;

    RectTransform& row = CreateUIObject("Coin packs", &card);
    UIKit::Place(row, {0.5f, 0.5f}, {0, 50}, {900, 280});
    row.SetPivot({0.5f, 0.5f});
    Text& empty = UIKit::Label(card, "Nothing to buy", "shop.unavailable", 28, TextAnchor::MiddleCenter, kSoft);
    UIKit::Place(empty.GetRectTransform(), {0.5f, 0.5f}, {0, 50}, {800, 60});
    empty.GetRectTransform().SetPivot({0.5f, 0.5f});

    RewardedTile(card);
    NoAdsTile(card);

    auto& shop = root.GetGameObject().AddComponent<ShopUI>();
    shop.canvas = &panel.GetGameObject();
    // Back closes the shop while it is open (the panel is active only then).
    auto& back = panel.GetGameObject().AddComponent<BackAction>();
    back.priority = 10;
    Ref<ShopUI> shopRef = &shop;
    back.action = [shopRef] {
        if (shopRef) shopRef->Hide();
    };
    shop.header = &header;
    shop.close = &close;
    shop.itemsRow = &row;
    // The "nothing to buy" line goes once a pack shows.
    Ref<GameObject> emptyRef = &empty.GetGameObject();
    Ref<RectTransform> rowRef = &row;
    struct Watch : Behaviour {
        Ref<GameObject> line;
        Ref<RectTransform> packs;
        void Update() override {
            if (line && packs) line->SetActive(packs->GetTransform().ChildCount() == 0);
        }
    };
    auto& watch = panel.GetGameObject().AddComponent<Watch>();
    watch.line = emptyRef;
    watch.packs = rowRef;
    return shop;
}

// The offer after interstitials, over the scene.
void NoAdsOffer() {
    RectTransform& root = UIKit::Canvas("No-ads offer canvas", kOfferSortOrder);
    RectTransform& holder = CreateUIObject("No-ads offer", &root);
    holder.StretchToParent();
    RectTransform& popUp = CreateUIObject("NoAdsOffer", &holder);
    popUp.StretchToParent();
    Image& shade = UIKit::Panel(popUp, "Shade", kShade);
    shade.GetRectTransform().StretchToParent();
    Image& cardBack = UIKit::Panel(popUp, "Card", kCard);
    RectTransform& card = cardBack.GetRectTransform();
    UIKit::Place(card, {0.5f, 0.5f}, {0, 0}, {640, 340});
    card.SetPivot({0.5f, 0.5f});
    Text& title = UIKit::Label(card, "Title", "shop.offerTitle", 40);
    title.fontStyle = Font::Bold;
    UIKit::Place(title.GetRectTransform(), {0.5f, 1}, {0, -24}, {580, 56});
    Text& text = UIKit::Label(card, "Text", "shop.offerText", 28, TextAnchor::MiddleCenter, kSoft);
    UIKit::Place(text.GetRectTransform(), {0.5f, 1}, {0, -90}, {580, 80});
    Text& price = UIKit::Label(card, "Price", "", 36, TextAnchor::MiddleCenter, kGold);
    price.fontStyle = Font::Bold;
    UIKit::Place(price.GetRectTransform(), {0.5f, 1}, {0, -170}, {580, 50});
    Button& later = UIKit::Button(card, "CloseNoAdsOffer", "shop.later", Color(1, 1, 1, 0.14f));
    UIKit::Place(UIKit::Rect(later), {0, 0}, {30, 26}, {270, 70});
    Button& buy = UIKit::Button(card, "BuyNoAds", "shop.removeAds", kPurple);
    UIKit::Place(UIKit::Rect(buy), {1, 0}, {-30, 26}, {270, 70});
    for (Button* b : {&later, &buy}) {
        Caption(*b).fontSize = 30;
        Caption(*b).fontStyle = Font::Bold;
    }
    auto& btn = root.GetGameObject().AddComponent<NoAdsBtn>();
    btn.canvas = &holder.GetGameObject();
    btn.button = &buy;
    btn.popUp = &popUp.GetGameObject();
    auto& back = popUp.GetGameObject().AddComponent<BackAction>();
    back.priority = 20;
    Ref<GameObject> offer = &popUp.GetGameObject();
    back.action = [offer] {
        if (offer) offer->SetActive(false);
    };
    btn.closePopUpBtn = &later;
    btn.price = &price;
}

}  // namespace

void CoinShop::Install() {
    RegisterPurchaseConsumers();
    AdController::SetNoAdsCheck([] { return SaveController::NoAds(); });
    AdController::OnInterstitialShown().Subscribe([] { NoAdsBtn::RequestPopUp(); });
}

void CoinShop::Build(MoneyView& coins) {
    // The rewarded tile's clock follows focus through it (the loading scene
    // makes it; a scene opened directly gets it here).
    RuvuveroderadUra::BackgroundChecker::Ensure();
    ShopUI& shop = ShopPanel();
    CoinsButton(coins, shop);
    NoAdsOffer();
}

std::optional<int> CoinShop::LoadRewardedCoins() {
    auto json = DataAssets::LoadJson("shop");
    if (!json) return std::nullopt;
    const JsonValue* value = json->Find("rewardedCoins");
    if (value && value->IsInt() && value->AsInt() > 0 && value->AsInt() <= 1000000) return static_cast<int>(value->AsInt());
    Log::ErrorFormat("content/shop.json: \"rewardedCoins\" must be a whole number of coins from 1 to 1000000; using {0}",
                     kDefaultRewardedCoins);
    return std::nullopt;
}

int CoinShop::RewardedCoins() { return LoadRewardedCoins().value_or(kDefaultRewardedCoins); }

}  // namespace Game
