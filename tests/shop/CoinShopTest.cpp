// The coin shop: coin packs credit their own amount, the rewarded-coins
// interval on the kit's clock (open, closed, clock set back, sleep, a
// restart), the no-ads offer after interstitials, and the shop as built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/Wallet.h"
#include "game/screens/BackKey.h"
#include "game/screens/MoneyView.h"
#include "game/screens/UIKit.h"
#include "game/shop/CoinShop.h"
#include "game/shop/PurchaseConsumers.h"
#include "game/shop/ShopUI.h"
#include "kit/BackgroundChecker.h"
#include "kit/ServerTime.h"
#include "kit/iap/IAPController.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/text/Localization.h"
#include "platform/sdk/SimStore.h"
#include "progress/SaveController.h"
#include "tests/kit/StandInTestKit.h"

using namespace Game;
using namespace platform;
using namespace std::chrono;
using RuvuveroderadUra::BackgroundChecker;
using RuvuveroderadUra::ServerTime;
using RuvuveroderadUra::IAP::IAPController;
using RuvuveroderadUra::IAP::IAPItem;

namespace {

class ShopTest : public standin_test::StandInTest {
protected:
    testing_support::TempDir account;
    ServerTime::TimePoint device = sys_days{year{2027} / 1 / 4} + hours{9};
    double real = 10.0;

    ShopTest() {
        DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        SimStore::ResetForTesting();
        SimStore::SetAccountFolder(account.Path());
        IAPController::ResetForTesting();
        NoAdsBtn::ResetForTesting();
        ServerTime::ResetForTesting();
        ServerTime::SetClockForTesting([this] { return device; }, [this] { return real; });
        RegisterPurchaseConsumers();
        Wallet::Load();
    }
    ~ShopTest() override {
        IAPController::ResetForTesting();
        SimStore::ResetForTesting();
        ServerTime::ResetForTesting();
        NoAdsBtn::ResetForTesting();
    }
    void Frames(int n = 4) {
        for (int i = 0; i < n; ++i) world.Tick(0.02f);
    }
    // The application is away for `seconds` while the device sleeps: the
    // real-time clock stands still, the device clock runs on.
    void Sleep(double seconds) {
        BackgroundChecker::Instance()->OnApplicationFocus(false);
        device += duration_cast<system_clock::duration>(duration<double>(seconds));
        BackgroundChecker::Instance()->OnApplicationFocus(true);
    }
    void Awake(double seconds) {
        real += seconds;
        device += duration_cast<system_clock::duration>(duration<double>(seconds));
        Frames(1);
    }
    ShopRewarded& RewardedTile() {
        RectTransform& root = UIKit::Canvas("Test canvas", 0);
        Button& b = UIKit::Button(root, "RewardedCoins", "", Color::white);
        auto& tile = b.GetGameObject().AddComponent<ShopRewarded>();
        tile.button = &b;
        tile.timer = &UIKit::Label(UIKit::Rect(b), "Timer", "", 20);
        tile.rewardAmount = 200;
        Frames(1);
        return tile;
    }
    // Any object by name, shown or not.
    static GameObject* Named(const std::string& name) {
        for (auto* t : FindObjectsOfType<RectTransform>(true))
            if (t->GetGameObject().Name() == name) return &t->GetGameObject();
        return nullptr;
    }
    static std::string TimerText(ShopRewarded& tile) { return tile.timer->GetGameObject().ActiveInHierarchy() ? tile.timer->GetText() : ""; }
};

TEST_F(ShopTest, ACoinPackCreditsItsConfiguredAmountNeverTheDescription) {
    MoneyIAPItemConsumer pack;
    pack.coins = 1500;
    for (const char* description : {"Best value: 2 for 1! 10,000 coins", "no number at all", "99999999999 coins", ""}) {
        const int before = Wallet::Money();
        pack.Consume(IAPItem{"crumple.coins.small", "$0.99", description, {}});
        EXPECT_EQ(Wallet::Money() - before, 1500) << description;
    }
    EXPECT_EQ(SaveController::Money(), Wallet::Money()) << "saved";
}

TEST_F(ShopTest, CoinPackAssetsRefuseABadAmount) {
    const char* bad[] = {R"({"coins": 0})", R"({"coins": -5})", R"({"coins": "1500"})", R"({})", R"({"coins": 1.5})"};
    for (const char* text : bad) {
        MoneyIAPItemConsumer pack;
        LogCapture log;
        EXPECT_FALSE(pack.ReadFields(*JsonValue::Parse(text), "content/iap/X.json")) << text;
        EXPECT_TRUE(log.Contains("content/iap/X.json")) << text;
    }
}

TEST_F(ShopTest, RewardedTileLooks) {
    const auto now = device;
    struct Case {
        const char* name;
        std::optional<ServerTime::TimePoint> last;
        int timer;
        bool available;
        std::string text;
    };
    const Case cases[] = {
        {"never", std::nullopt, 60, true, ""},
        {"45 s ago", now - seconds{45}, 60, false, "00:15"},
        {"59.5 s ago", now - milliseconds{59500}, 60, false, "00:00"},
        {"60 s ago", now - seconds{60}, 60, true, ""},
        {"61 s ago", now - seconds{61}, 60, true, ""},
        {"stamped an hour ahead", now + hours{1}, 60, false, "01:00"},
        {"two-hour interval", now, 7200, false, "120:00"},
    };
    for (const Case& c : cases) {
        const auto look = ShopRewarded::LookAt(c.last, now, c.timer);
        EXPECT_EQ(look.available, c.available) << c.name;
        EXPECT_EQ(look.timer, c.text) << c.name;
    }
}

TEST_F(ShopTest, TheRewardedIntervalOnTheKitClock) {
    BackgroundChecker::Ensure();
    ShopRewarded& tile = RewardedTile();
    ASSERT_TRUE(ServerTime::IsInitialized());
    EXPECT_TRUE(tile.Available());
    const int before = Wallet::Money();
    tile.Grant();
    EXPECT_EQ(Wallet::Money() - before, 200);
    Frames(1);
    EXPECT_FALSE(tile.Available());
    EXPECT_EQ(TimerText(tile), "01:00");
    EXPECT_FALSE(tile.button->IsInteractable());

    Awake(45);
    EXPECT_EQ(TimerText(tile), "00:15");
    // Set back a day while away: still closed, and no longer than the interval.
    BackgroundChecker::Instance()->OnApplicationFocus(false);
    device -= hours{24};
    BackgroundChecker::Instance()->OnApplicationFocus(true);
    Frames(1);
    EXPECT_FALSE(tile.Available());
    EXPECT_EQ(TimerText(tile), "00:15");
    Awake(16);
    EXPECT_TRUE(tile.Available());

    // A second grant, then a sleep across the interval opens it again.
    tile.Grant();
    Frames(1);
    EXPECT_FALSE(tile.Available());
    Sleep(100);
    Frames(1);
    EXPECT_TRUE(tile.Available());
}

TEST_F(ShopTest, TheIntervalSurvivesARestart) {
    BackgroundChecker::Ensure();
    RewardedTile().Grant();
    Awake(20);
    // The next start: a fresh clock and a fresh tile read the stored time.
    ServerTime::ResetForTesting();
    ServerTime::SetClockForTesting([this] { return device; }, [this] { return real; });
    ShopRewarded& again = RewardedTile();
    Frames(1);
    EXPECT_FALSE(again.Available());
    EXPECT_EQ(TimerText(again), "00:40");
    EXPECT_FALSE(ServerTime::Parse(SaveController::LastTimeRewardedCoinsAquiredInShop()) == std::nullopt);
}

TEST_F(ShopTest, TheClockWaitsForItsBackgroundChecker) {
    ShopRewarded& tile = RewardedTile();
    EXPECT_FALSE(ServerTime::IsInitialized()) << "no checker yet: the clock does not start";
    EXPECT_FALSE(tile.Available()) << "and nothing can be granted";
    BackgroundChecker::Ensure();
    Frames(1);
    EXPECT_TRUE(ServerTime::IsInitialized());
    EXPECT_TRUE(tile.Available());
}

TEST_F(ShopTest, NoAdsPopUpRequestsAfterInterstitials) {
    struct Case {
        const char* skips;
        const char* forced;
        std::vector<int> requested;  // interstitials (1-based) that request it, of the first 7
    };
    const Case cases[] = {
        {"2", "1", {1, 4, 7}},
        {"0", "0", {1, 2, 3, 4, 5, 6, 7}},
        {"1", "0", {2, 4, 6}},
        {"0", "1", {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting();
        RuvuveroderadUra::Remote::RemoteConfig::SetFlag("no_ads_pop_up_skips", c.skips);
        RuvuveroderadUra::Remote::RemoteConfig::SetFlag("show_no_ads_force_on_first_ad", c.forced);
        RuvuveroderadUra::Remote::RemoteConfig::Init();
        NoAdsBtn::ResetForTesting();
        std::vector<int> requested;
        for (int i = 1; i <= 7; ++i) {
            NoAdsBtn::RequestPopUp();
            if (NoAdsBtn::IsRequestPopUp) requested.push_back(i);
            NoAdsBtn::IsRequestPopUp = false;  // the pop-up took it
        }
        EXPECT_EQ(requested, c.requested) << "skips " << c.skips << ", forced " << c.forced;
    }
}

TEST_F(ShopTest, TheShopAsBuiltOverTheCoinDisplay) {
    RectTransform& root = UIKit::Canvas("Garage canvas", 0);
    MoneyView& money = MoneyView::Build(root);
    CoinShop::Build(money);
    IAPController::Init();
    Frames();
    ASSERT_NE(FindButton("Coins"), nullptr);
    FindButton("Coins")->Press();
    Frames(2);
    ASSERT_NE(ShopUI::Instance(), nullptr);
    EXPECT_TRUE(ShopUI::Instance()->IsShown());
    EXPECT_EQ(ShopUI::Instance()->header->GetText(), "Get Coins");
    // One tile per coin pack, in the store catalog's order, with its own amount and the price with currency.
    struct Tile {
        const char* name;
        const char* reward;
        const char* price;
    };
    const Tile tiles[] = {{"CoinPack_1", "1,500", "$0.99"}, {"CoinPack_2", "10,000", "$4.99"}, {"CoinPack_3", "25,000", "$9.99"}};
    for (const Tile& t : tiles) {
        auto* go = GameObject::Find(t.name);
        ASSERT_NE(go, nullptr) << t.name;
        auto* item = go->GetComponent<ShopItem>();
        EXPECT_NE(item->reward->GetText().find(t.reward), std::string::npos) << t.name;
        EXPECT_EQ(item->price->GetText(), t.price);
    }
    EXPECT_EQ(GameObject::Find("CoinPack_4"), nullptr);
    ASSERT_NE(Named("NoAds"), nullptr);
    EXPECT_TRUE(Named("NoAds")->ActiveInHierarchy());
    ASSERT_NE(FindButton("RewardedCoins"), nullptr);

    // Bought: the no-ads button goes, interstitials are refused from now on.
    FindButton("NoAds")->Press();
    Frames(1);
    ASSERT_NE(FindButton("Confirm"), nullptr);
    FindButton("Confirm")->Press();
    Frames();
    EXPECT_TRUE(SaveController::NoAds());
    EXPECT_FALSE(Named("NoAds")->ActiveInHierarchy());
    // Back closes it, as the close button does.
    BackKey::Press();
    EXPECT_FALSE(ShopUI::Instance()->IsShown());
    FindButton("Coins")->Press();
    Frames(1);
    ASSERT_TRUE(ShopUI::Instance()->IsShown());
    FindButton("CloseShop")->Press();
    EXPECT_FALSE(ShopUI::Instance()->IsShown());
}

TEST_F(ShopTest, TheNoAdsOfferPopsUpWhenRequestedAndStaysUntilClosed) {
    RectTransform& root = UIKit::Canvas("Garage canvas", 0);
    CoinShop::Build(MoneyView::Build(root));
    IAPController::Init();
    Frames();
    auto* offer = Named("NoAdsOffer");
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->ActiveInHierarchy());
    NoAdsBtn::RequestPopUp();  // the first interstitial, forced on by default
    Frames(1);
    EXPECT_TRUE(offer->ActiveInHierarchy());
    RunRealSeconds(1.5f, 0.1f);
    EXPECT_FALSE(NoAdsBtn::IsRequestPopUp) << "marked shown after a second";
    EXPECT_TRUE(offer->ActiveInHierarchy()) << "open until closed";
    ASSERT_NE(FindButton("CloseNoAdsOffer"), nullptr);
    FindButton("CloseNoAdsOffer")->Press();
    Frames(1);
    EXPECT_FALSE(offer->ActiveInHierarchy());
}

TEST_F(ShopTest, AShortfallHeader) {
    EXPECT_EQ(ShopUI::LackText("You need 20 more coins", 1250), "You need 1,250 more coins");
    EXPECT_EQ(ShopUI::LackText("Нужно ещё 20 монет", 7), "Нужно ещё 7 монет");
}

// Russian groups digits with a no-break space: the shortfall, the packs and the
// coin counter, which regroups when the language changes under it.
TEST_F(ShopTest, RussianNumbersGroupWithANoBreakSpace) {
    ASSERT_TRUE(platform::Localization::LoadFolder(CRUMPLE_CONTENT_DIR "/lang"));
    const std::string before = platform::Localization::CurrentLanguage();
    ASSERT_TRUE(platform::Localization::SetLanguage("ru"));
    EXPECT_EQ(ShopUI::LackText(platform::Localization::Translate("You need 20 more coins"), 1250),
              "Нужно ещё 1\u00A0250 монет");
    RectTransform& root = UIKit::Canvas("Garage canvas", 0);
    MoneyView& money = MoneyView::Build(root);
    CoinShop::Build(money);
    IAPController::Init();
    Wallet::AddMoney(12500 - Wallet::Money());
    Frames(2);
    EXPECT_EQ(money.moneyText->GetText(), "12\u00A0500");
    FindButton("Coins")->Press();
    Frames(2);
    auto* pack = GameObject::Find("CoinPack_2");
    ASSERT_NE(pack, nullptr);
    EXPECT_NE(pack->GetComponent<ShopItem>()->reward->GetText().find("10\u00A0000"), std::string::npos)
        << pack->GetComponent<ShopItem>()->reward->GetText();
    ASSERT_TRUE(platform::Localization::SetLanguage("en"));
    EXPECT_EQ(money.moneyText->GetText(), "12,500");
    platform::Localization::SetLanguage(before);
}

}  // namespace

namespace {

// The shortfall header follows the balance while the shop stays open.
TEST_F(ShopTest, TheShortfallShrinksAsCoinsArrive) {
    RectTransform& root = UIKit::Canvas("Garage canvas", 0);
    CoinShop::Build(MoneyView::Build(root));
    Frames(2);
    ShopUI* shop = ShopUI::Instance();
    ASSERT_NE(shop, nullptr);
    Wallet::AddMoney(50);
    shop->Show(1250);
    EXPECT_TRUE(shop->IsShown());
    EXPECT_EQ(shop->header->GetText(), "You need 1,250 more coins");
    struct Step {
        int coins;
        const char* header;
    };
    const Step steps[] = {{1000, "You need 250 more coins"}, {249, "You need 1 more coin"}, {1, "Get Coins"},
                          {-5, "Get Coins"}};
    for (const Step& s : steps) {
        if (s.coins > 0) Wallet::AddMoney(s.coins);
        else Wallet::SpendMoney(-s.coins);
        EXPECT_EQ(shop->header->GetText(), s.header) << "after " << s.coins;
    }
    EXPECT_EQ(shop->Missing(), std::nullopt) << "reached once: an ordinary shop from then on";
    // Nothing missing, or no purchase behind the opening: the plain header.
    for (std::optional<int> lack : {std::optional<int>(0), std::optional<int>(-3), std::optional<int>()}) {
        shop->Show(300);
        shop->Show(lack);
        EXPECT_EQ(shop->header->GetText(), "Get Coins") << (lack ? *lack : 999);
        EXPECT_EQ(shop->Missing(), std::nullopt);
    }
}

// The rewarded tile pays through a rewarded ad, and only a paid reward reports
// "ads:rev_rewarded", once, with its placement.
TEST_F(ShopTest, RewardedCoinsReportTheirRewardWithItsPlacement) {
    struct Case {
        AdBehaviour ad;
        int paid;
    };
    const Case cases[] = {{AdBehaviour::Show, 200}, {AdBehaviour::CloseEarly, 0}, {AdBehaviour::FailToShow, 0}};
    for (const Case& c : cases) {
        SimAnalytics& analytics = SimAnalytics::Install(std::make_unique<SimAnalytics>());
        analytics.Activate({});
        SaveController::SetLastTimeRewardedCoinsAquiredInShop("");
        SimAds::SetBehaviour(c.ad);
        RuvuveroderadUra::Remote::RemoteConfig::Init();
        RuvuveroderadUra::Advertisement::AdController::Init();
        BackgroundChecker::Ensure();
        ShopRewarded& tile = RewardedTile();
        Frames(2);
        ASSERT_TRUE(tile.Available()) << ToString(c.ad);
        const int before = Wallet::Money();
        tile.button->Press();
        RunOutAd();
        EXPECT_EQ(Wallet::Money() - before, c.paid) << ToString(c.ad);
        std::vector<std::string> reported;
        for (const auto& e : analytics.Events())
            if (e.name == "ads:rev_rewarded") reported.push_back(e.json);
        if (c.paid) {
            EXPECT_EQ(reported, std::vector<std::string>{R"({"placement":"shop_rewarded"})"}) << ToString(c.ad);
            EXPECT_FALSE(tile.Available());
        } else {
            EXPECT_TRUE(reported.empty()) << ToString(c.ad);
            EXPECT_TRUE(tile.Available()) << "nothing paid, the interval did not start";
        }
        Object::Destroy(tile.GetGameObject());
        SimAnalytics::Install(nullptr);
        RuvuveroderadUra::Advertisement::AdController::ResetForTesting();
        SimAds::ResetForTesting();
        Frames(1);
    }
}

}  // namespace
