// The garage shop and its panels on a small car list: paging, buying with too
// few, exactly enough and more coins, choosing an owned car only, the upgrade
// panels' captions up to MAX, and stored values out of range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "game/economy/PricesConfig.h"
#include "game/economy/Wallet.h"
#include "game/garage/CarShopUI.h"
#include "game/garage/CarsShop.h"
#include "game/garage/GarageScene.h"
#include "game/garage/UpgradePanel.h"
#include "game/shop/PurchaseConsumers.h"
#include "game/shop/ShopUI.h"
#include "game/tutorial/GuideSteps.h"
#include "game/tutorial/TutorialController.h"
#include "game/level/LoadingScene.h"
#include "progress/SaveController.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/LevelScene.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Json.h"
#include "platform/storage/Preferences.h"
#include "platform/text/Localization.h"
#include "platform/text/NumberFormat.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/game/LevelWorld.h"
#include "tests/storage/TempDir.h"
#include "vehicle/camera/CameraController.h"
#include "vehicle/camera/SceneCameras.h"
#include "platform/physics/Rigidbody.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/run/Controller.h"
#include "vehicle/Settings.h"

using namespace Game;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Three cars: the free starter, one at 500, one at 1000; the starter's engine
// has four levels (three steps to buy).
PricesConfig SmallPrices() {
    PricesConfig p;
    p.CarPrices = {{"Starter", 0}, {"Middle", 500}, {"Top", 1000}};
    p.UpgradePrices = {{"Starter", CarUpgradeType::Engine, {0, 100, 200, 300}},
                       {"Middle", CarUpgradeType::Engine, {0, 150, 250, 350}}};
    return p;
}

class GarageShop : public testing::Test {
protected:
    void SetUp() override {
        // A fresh store each time, also for the cases of a table.
        dir_ = std::make_unique<testing_support::TempDir>();
        platform::Preferences::Open(dir_->Path());
        Wallet::Load();
        platform::SimAnalytics::Install(std::make_unique<platform::SimAnalytics>()).Activate({});
        platform::Time::Reset();
        world_ = std::make_unique<platform::World>();
        world_->AddSystem(std::make_unique<platform::TweenSystem>());
        platform::Localization::Reset();
        platform::Localization::LoadTable(
            R"({"code":"en","name":"English","strings":{"lvl":"lvl","Middle":"Middle car"}})");
    }
    void TearDown() override {
        world_.reset();
        platform::Localization::Reset();
        platform::Preferences::UseInMemory();
    }

    // The shop with its panel and one engine panel; started (the saved car shown).
    CarsShop& MakeShop() {
        auto& go = platform::GameObject::Create("CarsShop");
        shop_ = &go.AddComponent<CarsShop>();
        shop_->_pricesConfig = &prices_;
        shop_->_levelSelectionScene = "NoSuchMap";
        for (const char* name : {"Starter", "Middle", "Top"}) shop_->cars.push_back({name, nullptr});
        shop_->OnCarSwitched.Subscribe(*shop_, [this] { ++switched_; });
        shop_->OnShortOfCoins.Subscribe(*shop_, [this](int coins) { shortfall_ = coins; });

        auto& panelObject = platform::GameObject::Create("Engine panel");
        panel_ = &panelObject.AddComponent<UpgradePanel>();
        panel_->_carsShop = shop_;
        panel_->_price = &Label(panelObject, "Price");
        panel_->_currentLevel = &Label(panelObject, "Level");
        panel_->_upgradePercent = &Label(panelObject, "Percent");
        panel_->_buyButton = &platform::GameObject::Create("UpgradeEngine", &panelObject.GetTransform())
                                  .AddComponent<platform::Button>();
        Tick(2);
        return *shop_;
    }
    platform::Text& Label(platform::GameObject& parent, const char* name) {
        return platform::GameObject::Create(name, &parent.GetTransform()).AddComponent<platform::Text>();
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) world_->Tick(1.0f / 60.0f);
    }
    void SetMoney(int coins) {
        SaveController::SetMoney(coins);
        Wallet::Load();
    }
    const platform::SimAnalytics::Event* LastEvent(const std::string& name) const {
        const auto& events = platform::SimAnalytics::Instance().Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    std::unique_ptr<testing_support::TempDir> dir_;
    std::unique_ptr<platform::World> world_;
    PricesConfig prices_ = SmallPrices();
    CarsShop* shop_ = nullptr;
    UpgradePanel* panel_ = nullptr;
    int switched_ = 0;
    int shortfall_ = -1;
};

}  // namespace

TEST_F(GarageShop, StarterCarIsOwnedAndPagingWrapsBothWays) {
    CarsShop& shop = MakeShop();
    EXPECT_TRUE(SaveController::IsCarUnlocked("Starter"));
    EXPECT_EQ(shop.CurrentCar(), "Starter");
    shop.SwitchToPreviousCar();
    EXPECT_EQ(shop.CurrentCar(), "Top");
    shop.SwitchToNextCar();
    EXPECT_EQ(shop.CurrentCar(), "Starter");
    shop.SwitchToNextCar();
    shop.SwitchToNextCar();
    shop.SwitchToNextCar();
    EXPECT_EQ(shop.CurrentCar(), "Starter");
}

TEST_F(GarageShop, PagingRaisesOnCarSwitchedAndKeepsTheLastOwnedCarToDrive) {
    CarsShop& shop = MakeShop();
    const int before = switched_;
    shop.SwitchToNextCar();
    EXPECT_EQ(switched_, before + 1);
    EXPECT_EQ(shop.CurrentCar(), "Middle");
    EXPECT_FALSE(shop.IsCurrentCarUnlocked());
    EXPECT_EQ(SaveController::CurrentCarName(), "Starter");  // a locked car is not driven
    shop.SwitchToPreviousCar();
    EXPECT_EQ(switched_, before + 2);
}

TEST_F(GarageShop, BuyingChecksTheBalanceAndSpendsExactlyThePrice) {
    struct Case {
        int balance;
        bool bought;
        int after;
        int shortfall;
    };
    const Case cases[] = {{430, false, 430, 70}, {500, true, 0, -1}, {900, true, 400, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        TearDown();
        SetUp();
        switched_ = 0;
        shortfall_ = -1;
        CarsShop& shop = MakeShop();
        shop.SwitchToNextCar();
        SetMoney(c.balance);
        const int switchedBefore = switched_;
        EXPECT_EQ(shop.BuyCar(), c.bought);
        EXPECT_EQ(Wallet::Money(), c.after);
        EXPECT_EQ(shortfall_, c.shortfall);
        // As the next launch reads the store.
        platform::Preferences::Open(dir_->Path());
        EXPECT_EQ(SaveController::Money(), c.after);
        EXPECT_EQ(SaveController::IsCarUnlocked("Middle"), c.bought);
        EXPECT_EQ(SaveController::CurrentCarName(), c.bought ? "Middle" : "Starter");
        EXPECT_EQ(switched_, switchedBefore + (c.bought ? 1 : 0));
        if (c.bought) {
            const auto* e = LastEvent("car:buy");
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->fields.Find("moneyAfterPurchase")->AsInt(), c.after);
            EXPECT_EQ(e->fields.Find("carName")->AsString(), "Middle");
        }
    }
}

TEST_F(GarageShop, SelectingALockedCarIsRefusedAndAnOwnedOneIsSaved) {
    CarsShop& shop = MakeShop();
    shop.SwitchToNextCar();
    EXPECT_FALSE(shop.SelectCar());
    EXPECT_EQ(SaveController::CurrentCarName(), "Starter");
    SaveController::UnlockCar("Top");
    shop.SwitchToNextCar();
    SaveController::SetCurrentCarName("Starter");
    LogCapture log;
    // Saved even though there is no map to open in this world (which is logged).
    EXPECT_FALSE(shop.SelectCar());
    EXPECT_EQ(SaveController::CurrentCarName(), "Top");
    EXPECT_TRUE(log.Contains("NoSuchMap", LogLevel::Error));
}

TEST_F(GarageShop, UpgradePanelCaptionsUpToMax) {
    struct Case {
        int level;
        const char* caption;
        const char* percent;
        const char* price;
        bool buyable;
    };
    const Case cases[] = {{0, "1 lvl", "0%", "100", true},
                          {1, "2 lvl", "33%", "200", true},
                          {2, "3 lvl", "67%", "300", true},
                          {3, "4 lvl", "100%", "MAX", false}};
    MakeShop();
    SetMoney(10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SaveController::SetUpgradeLevel("Starter", CarUpgradeType::Engine, c.level);
        panel_->Refresh();
        EXPECT_EQ(panel_->_currentLevel->GetText(), c.caption);
        EXPECT_EQ(panel_->_upgradePercent->GetText(), c.percent);
        EXPECT_EQ(panel_->_price->GetText(), c.price);
        EXPECT_EQ(panel_->_buyButton->Interactable(), c.buyable);
    }
    // At the top the button does nothing.
    EXPECT_FALSE(panel_->Buy());
    EXPECT_EQ(Wallet::Money(), 10000);
    EXPECT_EQ(SaveController::GetUpgradeLevel("Starter", CarUpgradeType::Engine), 3);
}

TEST_F(GarageShop, UpgradeBuyWithTooFewExactlyEnoughAndMoreCoins) {
    struct Case {
        int balance;
        bool bought;
        int after;
        int level;
    };
    // Level 1 to 2 costs 200.
    const Case cases[] = {{199, false, 199, 1}, {200, true, 0, 2}, {450, true, 250, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        TearDown();
        SetUp();
        MakeShop();
        SaveController::SetUpgradeLevel("Starter", CarUpgradeType::Engine, 1);
        SetMoney(c.balance);
        shortfall_ = -1;
        EXPECT_EQ(panel_->Buy(), c.bought);
        EXPECT_EQ(shortfall_, c.bought ? -1 : 200 - c.balance);
        platform::Preferences::Open(dir_->Path());
        EXPECT_EQ(SaveController::Money(), c.after);
        EXPECT_EQ(SaveController::GetUpgradeLevel("Starter", CarUpgradeType::Engine), c.level);
        if (c.bought) {
            const auto* e = LastEvent("upgrade:buy");
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->fields.Find("upgradeType")->AsString(), "Engine");
            EXPECT_EQ(e->fields.Find("upgradeLevel:Engine")->AsInt(), 2);
            EXPECT_EQ(e->fields.Find("moneyAfterPurchase")->AsInt(), c.after);
        }
    }
}

TEST_F(GarageShop, ALockedCarsPanelShowsThePriceButCannotBuy) {
    CarsShop& shop = MakeShop();
    shop.SwitchToNextCar();
    SetMoney(10000);
    Tick(1);
    EXPECT_EQ(panel_->_currentLevel->GetText(), "0 lvl");
    EXPECT_EQ(panel_->_price->GetText(), "150");
    EXPECT_FALSE(panel_->_buyButton->Interactable());
    EXPECT_FALSE(panel_->Buy());
    EXPECT_EQ(Wallet::Money(), 10000);
    EXPECT_EQ(SaveController::GetUpgradeLevel("Middle", CarUpgradeType::Engine), 0);
}

TEST_F(GarageShop, StoredValuesOutOfRangeAreClampedWithAWarning) {
    CarsShop& shop = MakeShop();
    {
        LogCapture log;
        SaveController::SetUpgradeLevel("Starter", CarUpgradeType::Engine, 9);
        panel_->Refresh();
        EXPECT_EQ(panel_->CurrentLevel(), 3);
        EXPECT_EQ(panel_->_price->GetText(), "MAX");
        EXPECT_TRUE(log.Contains("outside 0..3", LogLevel::Warning));
        SaveController::SetUpgradeLevel("Starter", CarUpgradeType::Engine, -4);
        EXPECT_EQ(panel_->CurrentLevel(), 0);
        SaveController::SetUpgradeLevel("Starter", CarUpgradeType::Engine, 0);
    }
    {
        LogCapture log;
        shop.ShowCar(7);
        EXPECT_EQ(shop.CurrentCar(), "Top");
        shop.ShowCar(-1);
        EXPECT_EQ(shop.CurrentCar(), "Starter");
        EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    }
    {
        LogCapture log;
        SaveController::SetCurrentCarName("Gone_Car");
        shop.ShowSavedCar();
        EXPECT_EQ(shop.CurrentCar(), "Starter");
        EXPECT_TRUE(log.Contains("Gone_Car", LogLevel::Warning));
    }
}

TEST_F(GarageShop, ShopPanelShowsTheLockAndPriceOnlyForALockedCar) {
    CarsShop& shop = MakeShop();
    auto& uiObject = platform::GameObject::Create("Shop panel");
    auto& lock = platform::GameObject::Create("Lock", &uiObject.GetTransform());
    auto& buy = platform::GameObject::Create("Buy", &uiObject.GetTransform()).AddComponent<platform::Button>();
    auto& select = platform::GameObject::Create("Select", &uiObject.GetTransform()).AddComponent<platform::Button>();
    auto& ui = uiObject.AddComponent<CarShopUI>();
    ui._carsShop = &shop;
    ui._lockIcon = &lock;
    ui._buyButton = &buy;
    ui._selectButton = &select;
    ui._carNameText = &Label(uiObject, "Name");
    ui._costText = &Label(uiObject, "Cost");
    ui.UpdateBuyButton();
    EXPECT_FALSE(lock.ActiveSelf());
    EXPECT_FALSE(buy.GetGameObject().ActiveSelf());
    EXPECT_TRUE(select.GetGameObject().ActiveSelf());
    shop.SwitchToNextCar();
    EXPECT_TRUE(lock.ActiveSelf());
    EXPECT_TRUE(buy.GetGameObject().ActiveSelf());
    EXPECT_FALSE(select.GetGameObject().ActiveSelf());
    EXPECT_EQ(ui._carNameText->GetText(), "Middle car");  // the translation, never the id
    EXPECT_EQ(ui._costText->GetText(), "<sprite index=coin> 500");
}

// A garage without a coin shop (as in this small scene) still says what is
// missing, on the panel's own notice, until another car is shown.
TEST_F(GarageShop, WithoutACoinShopThePanelTellsTheShortfall) {
    platform::Localization::LoadTable(
        R"({"code":"en","name":"English","strings":{"lvl":"lvl","garage.short":"You need {0} more coins"}})");
    CarsShop& shop = MakeShop();
    ASSERT_EQ(ShopUI::Instance(), nullptr);
    auto& uiObject = platform::GameObject::Create("Shop panel");
    auto& notice = platform::GameObject::Create("Notice", &uiObject.GetTransform());
    auto& ui = uiObject.AddComponent<CarShopUI>();
    ui._carsShop = &shop;
    ui._shortText = &Label(notice, "Text");
    ui._shortNotice = &notice;
    notice.SetActive(false);
    Tick(1);
    SetMoney(430);
    shop.SwitchToNextCar();
    EXPECT_FALSE(shop.BuyCar());
    EXPECT_TRUE(notice.ActiveSelf());
    EXPECT_EQ(ui._shortText->GetText(), "You need 70 more coins");
    shop.SwitchToNextCar();
    EXPECT_FALSE(notice.ActiveSelf()) << "another car: the notice goes";
}

// Every car the game offers has a name in both languages, so no screen falls back to its id.
TEST(GarageContent, EveryCarHasADisplayNameInEveryLanguage) {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    const std::filesystem::path root(CRUMPLE_CONTENT_DIR);
    std::ifstream settingsFile(root / "Settings.json");
    std::string settingsText((std::istreambuf_iterator<char>(settingsFile)), {});
    auto settings = platform::JsonValue::Parse(settingsText);
    ASSERT_TRUE(settings);
    const platform::JsonValue* cars = settings->Find("GameSettings")->Find("AvailableVehicles");
    ASSERT_TRUE(cars && cars->IsArray());
    for (const char* code : {"en", "ru"}) {
        std::ifstream f(root / "lang" / (std::string(code) + ".json"));
        std::string text((std::istreambuf_iterator<char>(f)), {});
        auto lang = platform::JsonValue::Parse(text);
        ASSERT_TRUE(lang) << code;
        const platform::JsonValue* strings = lang->Find("strings");
        ASSERT_NE(strings, nullptr);
        for (const auto& car : cars->AsArray()) {
            const platform::JsonValue* name = strings->Find(car.AsString());
            EXPECT_TRUE(name && name->IsString() && !name->AsString().empty())
                << code << " has no name for " << car.AsString();
        }
    }
}

// A second launch opens the garage, with every car on the turntable and the
// controls a player (and a script) taps.
TEST(GarageSceneFlow, SecondLaunchOpensTheGarageWithEveryCar) {
    testing_support::TempDir dir;
    platform::Preferences::Open(dir.Path());
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    Wallet::Load();
    platform::SimAnalytics::Install(std::make_unique<platform::SimAnalytics>()).Activate({});
    SaveController::SetIsFirstGameLaunch(false);
    {
        platform::World world;
        platform::Time::Reset();
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        world.AddSystem(std::make_unique<platform::TweenSystem>());
        FlowScenes::RegisterLoading(world);
        FlowScenes::RegisterOthers(world);
        GarageScene::Register(world);
        LevelScene::RegisterAll(world);
        world.LoadSceneNow(FlowScenes::Loading);
        for (int i = 0; i < 600 && world.ActiveScene().Name() == FlowScenes::Loading; ++i) world.Tick(1.0f / 60.0f);
        ASSERT_EQ(world.ActiveScene().Name(), GarageScene::Name);
        for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
        CarsShop* shop = CarsShop::Instance();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->cars.size(), Velk::B::GameSettings().AvailableVehicles.size());
        EXPECT_FALSE(shop->Materials().empty());
        for (const char* name : {"PreviousCar", "NextCar", "Select", "UpgradeEngine", "UpgradeControllability",
                                 "UpgradeDurability", "Map"})
            EXPECT_NE(platform::GameObject::Find(name), nullptr) << name;
        // Paging onto a locked car greys every material of it.
        shop->SwitchToNextCar();
        ASSERT_FALSE(shop->IsCurrentCarUnlocked());
        for (const auto& m : shop->Materials()) EXPECT_EQ(m->saturation, 0.0f);
        shop->SwitchToPreviousCar();
        for (const auto& m : shop->Materials()) EXPECT_EQ(m->saturation, 1.0f);
        // No map in this world: the garage says so and stays.
        LogCapture log;
        EXPECT_FALSE(shop->OpenMap());
        world.Tick(1.0f / 60.0f);
        EXPECT_EQ(world.ActiveScene().Name(), GarageScene::Name);
        EXPECT_TRUE(log.Contains("not in this build", LogLevel::Error));
    }
    RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting();
    platform::Preferences::UseInMemory();
}

// The garage as the game opens it (through the loading scene), on a save
// the test sets up first.
class RealGarage : public testing::Test {
protected:
    void SetUp() override {
        platform::Preferences::Open(dir_.Path());
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        Wallet::Load();
        platform::SimAnalytics::Install(std::make_unique<platform::SimAnalytics>()).Activate({});
        SaveController::SetIsFirstGameLaunch(false);
        RegisterPurchaseConsumers();
    }
    void TearDown() override {
        world_.reset();
        RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting();
        platform::Preferences::UseInMemory();
    }
    CarsShop& Open() {
        world_ = std::make_unique<platform::World>();
        platform::Time::Reset();
        world_->AddSystem(std::make_unique<platform::PhysicsWorld>());
        world_->AddSystem(std::make_unique<platform::TweenSystem>());
        FlowScenes::RegisterLoading(*world_);
        FlowScenes::RegisterOthers(*world_);
        GarageScene::Register(*world_);
        LevelScene::RegisterAll(*world_);
        world_->LoadSceneNow(FlowScenes::Loading);
        for (int i = 0; i < 600 && world_->ActiveScene().Name() == FlowScenes::Loading; ++i) Tick(1);
        EXPECT_EQ(world_->ActiveScene().Name(), GarageScene::Name);
        Tick(4);
        EXPECT_NE(CarsShop::Instance(), nullptr);
        return *CarsShop::Instance();
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) world_->Tick(1.0f / 60.0f);
    }
    static void Press(const char* name) {
        auto* go = platform::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_NE(go->GetComponent<platform::Button>(), nullptr) << name;
        go->GetComponent<platform::Button>()->Press();
    }
    static int Price(const std::string& car, CarUpgradeType type, int level) {
        return PricesConfig::Shared().GetUpgradePrice(car, type).NextStepPrice(level).value_or(-1);
    }
    static std::string Short(int coins) {
        return "You need " + platform::NumberFormat::Thousands(static_cast<std::int64_t>(coins)) + " more coins";
    }

    testing_support::TempDir dir_;
    std::unique_ptr<platform::World> world_;
};

// Too few coins for a car or an upgrade: the coin shop opens over the garage
// with the shortfall, and nothing is bought.
TEST_F(RealGarage, ARefusedPurchaseOpensTheCoinShopWithTheShortfall) {
    CarsShop& shop = Open();
    ASSERT_GE(shop.cars.size(), 2u);
    ShopUI* coinShop = ShopUI::Instance();
    ASSERT_NE(coinShop, nullptr);
    EXPECT_FALSE(coinShop->IsShown());
    const std::string starter = shop.cars[0].vehicleName, second = shop.cars[1].vehicleName;
    const int enginePrice = Price(starter, CarUpgradeType::Engine, 0);
    ASSERT_GT(enginePrice, 40);
    struct Case {
        const char* what;
        int balance;
        bool onSecondCar;
        const char* button;
        int missing;
    };
    const int carPrice = PricesConfig::Shared().GetCarPrice(second);
    const Case cases[] = {{"a car with no coins", 0, true, "Buy", carPrice},
                          {"a car with some", 1234, true, "Buy", carPrice - 1234},
                          {"an engine step", enginePrice - 40, false, "UpgradeEngine", 40}};
    for (const Case& c : cases) {
        SaveController::SetMoney(c.balance);
        Wallet::Load();
        shop.ShowCar(c.onSecondCar ? 1 : 0);
        Tick(2);
        Press(c.button);
        Tick(2);
        EXPECT_TRUE(coinShop->IsShown()) << c.what;
        EXPECT_EQ(coinShop->header->GetText(), Short(c.missing)) << c.what;
        EXPECT_EQ(Wallet::Money(), c.balance) << c.what;
        EXPECT_FALSE(SaveController::IsCarUnlocked(second)) << c.what;
        EXPECT_EQ(SaveController::GetUpgradeLevel(starter, CarUpgradeType::Engine), 0) << c.what;
        auto* notice = platform::GameObject::Find("Short of coins");
        EXPECT_TRUE(notice == nullptr || !notice->ActiveInHierarchy()) << c.what << ": the shop tells it, not the panel";
        Press("CloseShop");
        Tick(1);
        EXPECT_FALSE(coinShop->IsShown()) << c.what;
    }
}

// The guide's engine step buys the starter car's upgrade (the car its
// condition and price are about), whatever car was on show before.
TEST_F(RealGarage, TheGuidesEngineStepUpgradesTheStarterCar) {
    const std::string guided = Scripts::Tutorial::TutorialController::kGuidedCar;
    const std::string other = "ZUV_4x4";
    const int otherTop = PricesConfig::Shared().GetUpgradePrice(other, CarUpgradeType::Engine).MaxLevel();
    struct Case {
        const char* what;
        int otherEngine;
        int balance;
    };
    const Case cases[] = {{"other car's step dearer than the coins", 0, Price(guided, CarUpgradeType::Engine, 0)},
                          {"other car's step affordable", 0, Price(other, CarUpgradeType::Engine, 0) + 10},
                          {"other car at the top level", otherTop, Price(guided, CarUpgradeType::Engine, 0)}};
    for (const Case& c : cases) {
        testing_support::TempDir fresh;  // a save of its own for each case
        platform::Preferences::Open(fresh.Path());
        SaveController::SetIsFirstGameLaunch(false);
        SaveController::UnlockCar(other);
        SaveController::SetCurrentCarName(other);
        SaveController::SetUpgradeLevel(other, CarUpgradeType::Engine, c.otherEngine);
        SaveController::SetIsFailedOnContainerJump(true);
        SaveController::SetCurrentlyRunningLevel({4, 0});
        SaveController::SetMoney(c.balance);
        Wallet::Load();
        CarsShop& shop = Open();
        EXPECT_EQ(shop.CurrentCar(), guided) << c.what;
        EXPECT_EQ(SaveController::CurrentCarName(), guided) << c.what << ": the upgraded car is the one driven";
        Press(Scripts::Tutorial::GuideSteps::kUpgradeButton);
        Tick(2);
        EXPECT_EQ(SaveController::GetUpgradeLevel(guided, CarUpgradeType::Engine), 1) << c.what;
        EXPECT_EQ(SaveController::GetUpgradeLevel(other, CarUpgradeType::Engine), c.otherEngine) << c.what;
        EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 1) << c.what;
        EXPECT_FALSE(ShopUI::Instance() && ShopUI::Instance()->IsShown()) << c.what;
        world_.reset();
        platform::Preferences::UseInMemory();
    }
}

// Level 1-1's cinematic camera: the player's car reaching its trigger hands
// the view over, and the chase camera has it back after the hold.
class LevelCinematicCamera : public testing_support::LevelWorld {};

TEST_F(LevelCinematicCamera, TheCarReachingTheTriggerHandsTheViewOverAndBack) {
    Controller* run = StartLevel1();
    ASSERT_NE(run, nullptr);
    auto* switcher = platform::FindObjectOfType<CameraSwitcher>();
    auto* chase = platform::FindObjectOfType<Velk::CameraController>();
    ASSERT_NE(switcher, nullptr);
    ASSERT_NE(chase, nullptr);
    UpgradableCarController* car = run->CurrentCar();
    car->SetIsInfiniteHp(true);
    Tick(30);
    EXPECT_FALSE(switcher->HasTakenOver());
    // Put the car just before the trigger, rolling on.
    auto* body = car->GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->SetPosition(switcher->GetTransform().Position() + platform::Vector3{0, -1.5f, -4});
    body->SetVelocity({0, 0, 12});
    for (int i = 0; i < 120 && !switcher->HasTakenOver(); ++i) Tick(1);
    ASSERT_TRUE(switcher->HasTakenOver());
    EXPECT_FALSE(chase->Enabled());
    EXPECT_FALSE(car->IsInfiniteHp());
    TickSeconds(switcher->holdSeconds + 0.5f);
    EXPECT_FALSE(switcher->HasTakenOver());
    EXPECT_TRUE(chase->Enabled());
}
