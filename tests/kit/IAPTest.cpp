// Store purchases end to end below the game: the stand-in store's scripted
// outcomes, the grant with its receipt in the save, the confirmation only
// after the grant is on disk, redelivery after a kill, and restore.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "StandInTestKit.h"
#include "kit/Startup.h"
#include "kit/iap/IAPController.h"
#include "kit/iap/IAPItem.h"
#include "kit/iap/MobileIAPControllerStrategy.h"
#include "kit/iap/Receipts.h"
#include "kit/save/SaveAdapter.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/sdk/SimStore.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"

using namespace platform;
using RuvuveroderadUra::IAP::IAPController;
using RuvuveroderadUra::IAP::IAPItem;
using RuvuveroderadUra::IAP::IAPItemConsumator;
using RuvuveroderadUra::IAP::MobileIAPControllerStrategy;
using RuvuveroderadUra::IAP::Receipts;
using Store = RuvuveroderadUra::SaveSystem::SaveAdapter;

namespace {

// Credits its configured "amount" to the key "coins".
class TestCoins : public IAPItemConsumator {
public:
    int amount = 0;
    void Consume(const IAPItem&) override { Store::SetInt("coins", Store::GetInt("coins", 0) + amount, true); }
    bool ReadFields(const JsonValue& asset, const std::string&) override {
        amount = static_cast<int>(asset.Find("amount") ? asset.Find("amount")->AsInt() : 0);
        return amount > 0;
    }
};

class TestFlag : public IAPItemConsumator {
public:
    void Consume(const IAPItem&) override { Store::SetInt("noads", 1, true); }
};

class IAPTest : public standin_test::StandInTest {
protected:
    testing_support::TempDir data;
    testing_support::TempDir account;
    bool killed = false;

    IAPTest() {
        IAPItemConsumator::ClearKindsForTesting();
        IAPItemConsumator::RegisterKind("TestCoins", [] { return std::make_unique<TestCoins>(); });
        IAPItemConsumator::RegisterKind("TestFlag", [] { return std::make_unique<TestFlag>(); });
        std::filesystem::create_directories(content / "iap");
        Write("ProjectConfig.json", R"({"iapConsumators": ["Pack", "Big", "NoAds"]})");
        Write("iap/Pack.json", R"({"kind": "TestCoins", "matchIds": ["coins.small"], "amount": 100})");
        Write("iap/Big.json", R"({"kind": "TestCoins", "matchIds": ["coins.big", "coins.small"], "amount": 900})");
        Write("iap/NoAds.json", R"({"kind": "TestFlag", "matchIds": ["noads"], "productType": "NonConsumable"})");
        Write("store.json", R"({"products": [
            {"id": "noads", "type": "NonConsumable", "title": "No ads", "description": "x", "price": "$2.99"},
            {"id": "coins.small", "type": "Consumable", "title": "Pack", "description": "5000 coins!", "price": "$0.99"},
            {"id": "coins.unpriced", "type": "Consumable", "title": "Free", "description": "", "price": ""},
            {"id": "coins.big", "type": "Consumable", "title": "Big", "description": "900 coins", "price": "$4.99"}]})");
        Preferences::Open(data.Path());
        SimStore::ResetForTesting();
        SimStore::SetAccountFolder(account.Path());
        SimStore::SetKillForTesting([this] { killed = true; });
        IAPController::ResetForTesting();
    }
    ~IAPTest() override {
        IAPController::ResetForTesting();
        SimStore::ResetForTesting();
        IAPItemConsumator::ClearKindsForTesting();
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(content / name) << text; }
    void Frames(int n = 4) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A start of the game: the store connects and delivers what is open.
    void Start() {
        IAPController::Init();
        Frames();
        ASSERT_TRUE(IAPController::IsInitialized());
    }
    // The process dies and comes back: the save is read again from disk.
    void Restart() {
        Preferences::CloseShared();
        Preferences::Open(data.Path());
        IAPController::ResetForTesting();
        Start();
    }
    void Buy(const std::string& id) {
        IAPController::Purchase(id);
        Frames(1);
        ASSERT_NE(FindButton("Confirm"), nullptr) << "the store's dialog is up";
        FindButton("Confirm")->Press();
        Frames();
    }
    static int Coins() { return Store::GetInt("coins", 0); }
    static std::vector<std::string> ReceiptProducts() {
        std::vector<std::string> out;
        for (const auto& r : Receipts::All()) out.push_back(r.productId);
        return out;
    }
    static std::vector<std::string> Open() {
        std::vector<std::string> out;
        for (const auto& t : SimStore::Instance()->OpenTransactions())
            out.push_back(t.productId + (t.state == StoreTransactionState::Pending ? ":pending" : ":purchased"));
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(IAPTest, EveryScriptedOutcomeOfAPurchase) {
    struct Case {
        StoreBehaviour behaviour;
        int coins;
        Strings receipts;
        Strings granted;
        Strings open;
        bool killed;
    };
    const Case cases[] = {
        {StoreBehaviour::Succeed, 100, {"coins.small"}, {"coins.small"}, {}, false},
        {StoreBehaviour::Cancel, 0, {}, {}, {}, false},
        {StoreBehaviour::Fail, 0, {}, {}, {}, false},
        {StoreBehaviour::Pending, 0, {}, {}, {"coins.small:pending"}, false},
        // Granted and saved; the kill comes at the confirmation, so the store keeps it open.
        {StoreBehaviour::KillAfterGrant, 100, {"coins.small"}, {"coins.small"}, {"coins.small:purchased"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.behaviour)));
        Preferences::UseInMemory();
        std::filesystem::remove_all(account.Path() / SimStore::kAccountFile);
        IAPController::ResetForTesting();
        killed = false;
        SimStore::SetBehaviour(c.behaviour);
        Start();
        Buy("coins.small");
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(ReceiptProducts(), c.receipts);
        EXPECT_EQ(IAPController::GrantedThisRun(), c.granted);
        EXPECT_EQ(Open(), c.open);
        EXPECT_EQ(killed, c.killed);
        EXPECT_EQ(FindButton("Confirm"), nullptr) << "the dialog went";
    }
}

TEST_F(IAPTest, CancelButtonCancelsWhateverTheScript) {
    Start();
    IAPController::Purchase("coins.small");
    Frames(1);
    ASSERT_NE(FindButton("Cancel"), nullptr);
    FindButton("Cancel")->Press();
    Frames();
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(Open().empty());
}

TEST_F(IAPTest, TheConfirmationComesOnlyAfterTheGrantIsOnDisk) {
    SimStore::SetBehaviour(StoreBehaviour::KillAfterGrant);
    // What a second process would read from the file at each confirmation.
    std::vector<int> coinsOnDisk;
    std::vector<std::string> receiptsOnDisk;
    SimStore::SetKillForTesting([&] {
        Preferences disk(data.Path() / Preferences::kFileName);
        coinsOnDisk.push_back(disk.GetInt("coins", 0));
        receiptsOnDisk.push_back(disk.GetString(Receipts::kKey, ""));
    });
    Start();
    Buy("coins.small");
    EXPECT_EQ(coinsOnDisk, std::vector<int>{100}) << "confirmed once, with the grant already saved";
    ASSERT_EQ(receiptsOnDisk.size(), 1u);
    EXPECT_NE(receiptsOnDisk[0].find("coins.small"), std::string::npos) << receiptsOnDisk[0];
}

TEST_F(IAPTest, KilledBeforeTheConfirmationTheNextStartGrantsNothingMore) {
    SimStore::SetBehaviour(StoreBehaviour::KillAfterGrant);
    Start();
    Buy("coins.small");
    ASSERT_EQ(Open(), Strings{"coins.small:purchased"});

    SimStore::SetBehaviour(StoreBehaviour::Succeed);
    Restart();
    EXPECT_EQ(Coins(), 100) << "granted exactly once";
    EXPECT_EQ(ReceiptProducts(), Strings{"coins.small"});
    EXPECT_TRUE(IAPController::GrantedThisRun().empty());
    EXPECT_TRUE(Open().empty()) << "confirmed this time";

    Restart();
    EXPECT_EQ(Coins(), 100);
}

TEST_F(IAPTest, APendingPurchaseCompletesAtTheNextStart) {
    SimStore::SetBehaviour(StoreBehaviour::Pending);
    Start();
    Buy("coins.small");
    EXPECT_EQ(Coins(), 0);
    // Asked again meanwhile: the store says why it will not sell it twice.
    IAPController::Purchase("coins.small");
    Frames(1);
    EXPECT_EQ(FindButton("Confirm"), nullptr);
    auto* message = GameObject::Find("Store message/Message/Text");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<Text>()->GetText(), "An earlier purchase of this is not finished yet.");
    SimStore::SetBehaviour(StoreBehaviour::Succeed);
    Restart();
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(IAPController::GrantedThisRun(), Strings{"coins.small"});
    EXPECT_TRUE(Open().empty());
}

TEST_F(IAPTest, NoGrantWithoutAValidReceipt) {
    struct Case {
        const char* name;
        std::string receipt;
    };
    const Case cases[] = {
        {"none", ""},
        {"unreadable", "not json"},
        {"another transaction", R"({"TransactionID": "SIM-9", "ProductID": "coins.small"})"},
        {"another product", R"({"TransactionID": "SIM-1", "ProductID": "coins.big"})"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = IAPController::Strategy()->ProcessPurchase({"SIM-1", "coins.small", c.receipt, false});
        EXPECT_EQ(outcome, MobileIAPControllerStrategy::Outcome::Refused);
        EXPECT_EQ(Coins(), 0);
        EXPECT_TRUE(Receipts::All().empty());
    }
    const auto ok = IAPController::Strategy()->ProcessPurchase(
        {"SIM-1", "coins.small", R"({"TransactionID": "SIM-1", "ProductID": "coins.small"})", false});
    EXPECT_EQ(ok, MobileIAPControllerStrategy::Outcome::Granted);
    const auto again = IAPController::Strategy()->ProcessPurchase(
        {"SIM-1", "coins.small", R"({"TransactionID": "SIM-1", "ProductID": "coins.small"})", false});
    EXPECT_EQ(again, MobileIAPControllerStrategy::Outcome::AlreadyGranted);
    EXPECT_EQ(Coins(), 100);
}

TEST_F(IAPTest, AnUnreadableReceiptListIsNeitherOverwrittenNorGrantedAgainst) {
    Store::SetString(Receipts::kKey, "{broken", true);
    Start();
    const auto outcome = IAPController::Strategy()->ProcessPurchase(
        {"SIM-1", "coins.small", R"({"TransactionID": "SIM-1", "ProductID": "coins.small"})", false});
    EXPECT_NE(outcome, MobileIAPControllerStrategy::Outcome::Granted);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Store::GetString(Receipts::kKey, ""), "{broken");
}

TEST_F(IAPTest, TheNonConsumableComesBackOnAFreshSaveWithTheSameAccount) {
    Start();
    Buy("noads");
    EXPECT_EQ(Store::GetInt("noads", 0), 1);
    EXPECT_TRUE(SimStore::Instance()->Owns("noads"));

    // Same save: already granted, nothing new.
    Restart();
    EXPECT_TRUE(IAPController::GrantedThisRun().empty());

    // A fresh data folder, the same store account.
    Preferences::UseInMemory();
    IAPController::ResetForTesting();
    Start();
    EXPECT_EQ(Store::GetInt("noads", 0), 1);
    EXPECT_EQ(IAPController::GrantedThisRun(), Strings{"noads"});
    // Owned: the store refuses to sell it again.
    IAPController::Purchase("noads");
    Frames(1);
    EXPECT_EQ(FindButton("Confirm"), nullptr);
}

TEST_F(IAPTest, ItemsArePricedProductsInTheStoresOrderAndOnlyAfterItAnswered) {
    IAPController::Init();
    EXPECT_FALSE(IAPController::IsInitialized());
    EXPECT_TRUE(IAPController::GetItems().empty());
    Frames();
    Strings ids;
    for (const auto& item : IAPController::GetItems()) ids.push_back(item.id);
    // The unpriced product is not offered; the store's order, not the consumers'.
    EXPECT_EQ(ids, (Strings{"noads", "coins.small", "coins.big"}));
    EXPECT_EQ(IAPController::GetItems()[1].price, "$0.99");
}

TEST_F(IAPTest, AProductTwoConsumersClaimGoesToTheFirst) {
    Start();
    ASSERT_NE(IAPController::ConsumerFor("coins.small"), nullptr);
    EXPECT_EQ(IAPController::ConsumerFor("coins.small")->name, "Pack");
    Buy("coins.small");
    EXPECT_EQ(Coins(), 100) << "Pack's amount, not Big's";
}

TEST_F(IAPTest, BeforeInitNothingHappens) {
    EXPECT_FALSE(IAPController::IsInitialized());
    EXPECT_TRUE(IAPController::GetItems().empty());
    IAPController::Purchase("coins.small");
    IAPController::RestorePurchases();
    Frames();
    EXPECT_EQ(FindButton("Confirm"), nullptr);
    EXPECT_FALSE(IAPController::IsRestorePurchasesButtonSupported());
}

TEST(IAPItemTest, FirstNumberOfTheDescription) {
    struct Case {
        const char* description;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"1500 coins for you", 1500},
        {"no digits here", std::nullopt},
        {"", std::nullopt},
        {"99999999999 coins", std::nullopt},
        {"Best value: 2 for 1! 10,000 coins", 2},
        {"a pack of 250 coins", 250},
    };
    for (const Case& c : cases) {
        IAPItem item{"id", "$1", c.description, {}};
        EXPECT_EQ(item.GetIntFromDescription(), c.value) << c.description;
    }
}

TEST(IAPItemTest, JsonTextWithEmptyFieldsAsNull) {
    IAPItem item{"coins.small", "$0.99", "1,500 \"coins\"", {}};
    EXPECT_EQ(item.ToString(),
              R"({"id":"coins.small","price":"$0.99","description":"1,500 \"coins\"","purchaseToken":null})");
}

TEST(SimStoreTest, BehavioursByName) {
    for (auto b : {StoreBehaviour::Succeed, StoreBehaviour::Cancel, StoreBehaviour::Fail, StoreBehaviour::Pending,
                   StoreBehaviour::KillAfterGrant})
        EXPECT_EQ(ParseStoreBehaviour(ToString(b)), b);
    EXPECT_EQ(ParseStoreBehaviour("kill"), std::nullopt);
}

}  // namespace

namespace {

TEST(StoreStartup, TheCommandLineChoiceReachesTheStandInStore) {
    testing_support::TempDir dir;
    RuvuveroderadUra::StartupOptions options;
    options.dataDir = dir.Path();
    options.store = "pending";
    RuvuveroderadUra::InitializeServices(options);
    EXPECT_EQ(SimStore::Behaviour(), StoreBehaviour::Pending);
    EXPECT_EQ(SimStore::AccountFolder(), dir / "store") << "beside the saves by default";

    options.store = "kill";
    options.storeDir = dir / "account";
    {
        LogCapture log;
        RuvuveroderadUra::InitializeServices(options);
        EXPECT_TRUE(log.Contains("Unknown stand-in store behaviour \"kill\""));
    }
    EXPECT_EQ(SimStore::Behaviour(), StoreBehaviour::Succeed);
    EXPECT_EQ(SimStore::AccountFolder(), dir / "account");
    SimStore::ResetForTesting();
    Preferences::UseInMemory();
    platform::SimAnalytics::Install(nullptr);
}

}  // namespace
