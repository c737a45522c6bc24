#pragma once
// Desktop stand-in for the store's purchasing SDK. It prices the products
// the game asks for from its catalog (content/store.json), runs a purchase
// through a confirmation dialog of its own ("Confirm", "Cancel") and keeps
// the player's store account in a file of its own, as a real store keeps it
// on its servers:
//
//   - a completed purchase is a transaction with a receipt; it stays open
//     until the game confirms it (after it has saved the grant);
//   - open transactions are delivered again at the next start;
//   - owned non-consumables come back at every start (restore), so a fresh
//     data folder with the same account gets them again.
//
// What Confirm leads to is scripted with SetBehaviour (--store): succeed,
// cancel, fail, pending, or kill-after-grant (the process is killed when the
// game confirms, i.e. between the saved grant and the confirmation).
// Answers arrive in a later frame through the SDK pump, never inside a call.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Json.h"

namespace platform {

enum class StoreProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
// "Consumable", "NonConsumable", "Subscription"; nullopt for anything else.
std::optional<StoreProductType> ParseStoreProductType(std::string_view text);
std::string_view ToString(StoreProductType type);

enum class StoreBehaviour { Succeed, Cancel, Fail, Pending, KillAfterGrant };
// "succeed", "cancel", "fail", "pending", "kill-after-grant"; nullopt otherwise.
std::optional<StoreBehaviour> ParseStoreBehaviour(std::string_view text);
std::string_view ToString(StoreBehaviour behaviour);

enum class StoreFailure {
    UserCancelled,
    PaymentDeclined,
    ProductUnavailable,
    ExistingPurchasePending,
    DuplicateTransaction,
    PurchasingUnavailable,
};
std::string_view ToString(StoreFailure failure);

// A product the store could price.
struct StoreProduct {
    std::string id;
    StoreProductType type = StoreProductType::Consumable;
    std::string title;
    std::string description;
    std::string price;  // localised, with its currency ("$0.99")
    // Title and description by language code, where the catalog has them.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> localized;

    // The title and description in `language`, else the catalog's own.
    std::string TitleIn(std::string_view language) const;
    std::string DescriptionIn(std::string_view language) const;
};

// A completed purchase handed to the game.
struct StorePurchase {
    std::string transactionId;
    std::string productId;
    std::string receipt;    // JSON text; empty only for a broken transaction
    bool restored = false;  // an owned non-consumable coming back at start
};

enum class StoreTransactionState { Pending, Purchased };

// One transaction the game has not confirmed yet.
struct StoreTransaction {
    std::string id;
    std::string productId;
    StoreTransactionState state = StoreTransactionState::Purchased;
    std::string receipt;
};

class SimStore {
public:
    static constexpr const char* kCatalogAsset = "store";  // content/store.json
    static constexpr const char* kAccountFile = "store-account.json";

    // What Confirm does for the next purchases.
    static void SetBehaviour(StoreBehaviour behaviour);
    static StoreBehaviour Behaviour();
    // The folder of the store account file; empty keeps the account in memory.
    static void SetAccountFolder(std::filesystem::path folder);
    static const std::filesystem::path& AccountFolder();
    // What kill-after-grant does; by default SIGKILL to this process.
    static void SetKillForTesting(std::function<void()> kill);

    // Builds the process's store connection (an earlier one is dropped).
    static SimStore& Connect();
    static SimStore* Instance();
    // Back to the process-start state: no store, succeed, no account folder.
    static void ResetForTesting();

    // The catalog's products in its order; nullopt (an error naming `file`)
    // when it is not a catalog. A bad entry is left out with an error.
    static std::optional<std::vector<StoreProduct>> ReadCatalog(const JsonValue& catalog, const std::string& file);

    // Starts the connection for the products the game sells; answers later
    // with `initialized` (the products the catalog prices, in its order) and
    // then every purchase to deliver, or with `initializeFailed`.
    void Initialize(const std::vector<std::pair<std::string, StoreProductType>>& products);
    bool IsInitialized() const { return initialized_; }
    const std::vector<StoreProduct>& Products() const { return products_; }

    // Opens the confirmation dialog; the answer comes as processPurchase or
    // purchaseFailed.
    void InitiatePurchase(const std::string& productId);
    // The game has saved the grant: the transaction closes (a consumable can
    // be bought again). Unknown or closed ids are ignored.
    void ConfirmPendingPurchase(const std::string& transactionId);

    // As the dialog's buttons.
    void Confirm();
    void Cancel();
    // The product whose dialog is up.
    std::optional<std::string> Asking() const;

    std::vector<StoreTransaction> OpenTransactions() const { return account_.open; }
    bool Owns(std::string_view productId) const;

    Event<> initialized;
    Event<const std::string&> initializeFailed;
    Event<const StorePurchase&> processPurchase;
    // (product id, reason, message)
    Event<const std::string&, StoreFailure, const std::string&> purchaseFailed;

    SimStore();
    ~SimStore();
    SimStore(const SimStore&) = delete;
    SimStore& operator=(const SimStore&) = delete;

private:
    struct Owned {
        std::string productId;
        std::string transactionId;
        std::string receipt;
    };
    struct Account {
        std::int64_t nextTransaction = 1;
        std::vector<StoreTransaction> open;
        std::vector<Owned> owned;
    };
    struct Dialog;

    const StoreProduct* Find(std::string_view id) const;
    void LoadAccount();
    bool SaveAccount() const;
    void Fail(const std::string& productId, StoreFailure reason, std::string message);
    void Deliver(StorePurchase purchase);
    void Complete(const std::string& productId);
    void ShowDialog(const StoreProduct& product);
    void CloseDialog();
    void Toast(std::string text);

    bool initialized_ = false;
    bool initializing_ = false;
    std::vector<StoreProduct> products_;
    Account account_;
    std::optional<std::string> asking_;
    std::unique_ptr<Dialog> dialog_;
    Ref<GameObject> toast_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
