#include "platform/sdk/SimStore.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkPump.h"
#include "platform/sdk/StandInUi.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Json.h"
#include "platform/text/Localization.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

struct Settings {
    StoreBehaviour behaviour = StoreBehaviour::Succeed;
    std::filesystem::path accountFolder;
    std::function<void()> kill;
    std::unique_ptr<SimStore> store;
};

Settings& G() {
    // Never destroyed: the store it holds talks to other statics when it goes.
    static Settings& s = *new Settings;
    return s;
}

// Above the game and its banner, just below the ad cover.
constexpr int kDialogSortOrder = 31500;
constexpr float kToastSeconds = 2.5f;

const Color kShade{0.0f, 0.0f, 0.0f, 0.62f};
const Color kCard{0.96f, 0.96f, 0.97f, 1.0f};
const Color kInk{0.12f, 0.13f, 0.16f, 1.0f};
const Color kSoftInk{0.35f, 0.37f, 0.42f, 1.0f};
const Color kGreen{0.06f, 0.55f, 0.33f, 1.0f};
const Color kGrey{0.82f, 0.83f, 0.86f, 1.0f};

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string Receipt(const std::string& transactionId, const std::string& productId) {
    JsonValue r = JsonValue::MakeObject();
    r.Set("Store", "SimStore");
    r.Set("TransactionID", transactionId);
    r.Set("ProductID", productId);
    r.Set("PurchaseTime", UtcStamp());
    return r.Dump();
}

std::string_view StateName(StoreTransactionState state) {
    return state == StoreTransactionState::Pending ? "pending" : "purchased";
}

}  // namespace

std::optional<StoreProductType> ParseStoreProductType(std::string_view text) {
    if (text == "Consumable") return StoreProductType::Consumable;
    if (text == "NonConsumable") return StoreProductType::NonConsumable;
    if (text == "Subscription") return StoreProductType::Subscription;
    return std::nullopt;
}

std::string_view ToString(StoreProductType type) {
    switch (type) {
        case StoreProductType::Consumable: return "Consumable";
        case StoreProductType::NonConsumable: return "NonConsumable";
        case StoreProductType::Subscription: return "Subscription";
    }
    return "Consumable";
}

std::optional<StoreBehaviour> ParseStoreBehaviour(std::string_view text) {
    if (text == "succeed") return StoreBehaviour::Succeed;
    if (text == "cancel") return StoreBehaviour::Cancel;
    if (text == "fail") return StoreBehaviour::Fail;
    if (text == "pending") return StoreBehaviour::Pending;
    if (text == "kill-after-grant") return StoreBehaviour::KillAfterGrant;
    return std::nullopt;
}

std::string_view ToString(StoreBehaviour behaviour) {
    switch (behaviour) {
        case StoreBehaviour::Succeed: return "succeed";
        case StoreBehaviour::Cancel: return "cancel";
        case StoreBehaviour::Fail: return "fail";
        case StoreBehaviour::Pending: return "pending";
        case StoreBehaviour::KillAfterGrant: return "kill-after-grant";
    }
    return "succeed";
}

std::string_view ToString(StoreFailure failure) {
    switch (failure) {
        case StoreFailure::UserCancelled: return "UserCancelled";
        case StoreFailure::PaymentDeclined: return "PaymentDeclined";
        case StoreFailure::ProductUnavailable: return "ProductUnavailable";
        case StoreFailure::ExistingPurchasePending: return "ExistingPurchasePending";
        case StoreFailure::DuplicateTransaction: return "DuplicateTransaction";
        case StoreFailure::PurchasingUnavailable: return "PurchasingUnavailable";
    }
    return "Unknown";
}

// ------------------------------------------------------------------ settings

void SimStore::SetBehaviour(StoreBehaviour behaviour) { G().behaviour = behaviour; }
StoreBehaviour SimStore::Behaviour() { return G().behaviour; }
void SimStore::SetAccountFolder(std::filesystem::path folder) { G().accountFolder = std::move(folder); }
const std::filesystem::path& SimStore::AccountFolder() { return G().accountFolder; }
void SimStore::SetKillForTesting(std::function<void()> kill) { G().kill = std::move(kill); }

SimStore& SimStore::Connect() {
    G().store.reset();
    G().store = std::make_unique<SimStore>();
    return *G().store;
}

SimStore* SimStore::Instance() { return G().store.get(); }

void SimStore::ResetForTesting() {
    G().store.reset();
    G().behaviour = StoreBehaviour::Succeed;
    G().accountFolder.clear();
    G().kill = nullptr;
}

// ------------------------------------------------------------------ the account

struct SimStore::Dialog {
    Ref<GameObject> root;
};

SimStore::SimStore() = default;

SimStore::~SimStore() {
    *alive_ = false;
    CloseDialog();
    if (toast_) Object::Destroy(toast_.Get());
}

void SimStore::LoadAccount() {
    account_ = Account{};
    if (AccountFolder().empty()) return;
    const auto file = AccountFolder() / kAccountFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto json = JsonValue::Parse(text.str(), &error);
    if (!json || !json->IsObject()) {
        // The store's own data: a damaged file is set aside, never overwritten unread.
        auto aside = file;
        aside += ".damaged";
        std::filesystem::rename(file, aside, ec);
        Log::Error(Format("Store stand-in: the account file {0} cannot be read ({1}); moved to {2}", file.string(),
                          error.empty() ? "not a JSON object" : error, aside.string()));
        return;
    }
    if (auto* n = json->Find("nextTransaction"); n && n->IsInt() && n->AsInt() > 0) account_.nextTransaction = n->AsInt();
    if (auto* open = json->Find("open")) {
        for (const auto& t : open->AsArray()) {
            StoreTransaction tx;
            tx.id = t.Find("id") ? t.Find("id")->AsString() : "";
            tx.productId = t.Find("product") ? t.Find("product")->AsString() : "";
            tx.receipt = t.Find("receipt") ? t.Find("receipt")->AsString() : "";
            tx.state = t.Find("state") && t.Find("state")->AsString() == "pending" ? StoreTransactionState::Pending
                                                                                   : StoreTransactionState::Purchased;
            if (tx.id.empty() || tx.productId.empty()) continue;
            account_.open.push_back(std::move(tx));
        }
    }
    if (auto* owned = json->Find("owned")) {
        for (const auto& o : owned->AsArray()) {
            Owned item;
            item.productId = o.Find("product") ? o.Find("product")->AsString() : "";
            item.transactionId = o.Find("transaction") ? o.Find("transaction")->AsString() : "";
            item.receipt = o.Find("receipt") ? o.Find("receipt")->AsString() : "";
            if (!item.productId.empty()) account_.owned.push_back(std::move(item));
        }
    }
}

bool SimStore::SaveAccount() const {
    if (AccountFolder().empty()) return true;
    JsonValue root = JsonValue::MakeObject();
    root.Set("nextTransaction", account_.nextTransaction);
    JsonValue open = JsonValue::MakeArray();
    for (const auto& t : account_.open) {
        JsonValue o = JsonValue::MakeObject();
        o.Set("id", t.id);
        o.Set("product", t.productId);
        o.Set("state", StateName(t.state));
        o.Set("receipt", t.receipt);
        open.Push(std::move(o));
    }
    root.Set("open", std::move(open));
    JsonValue owned = JsonValue::MakeArray();
    for (const auto& item : account_.owned) {
        JsonValue o = JsonValue::MakeObject();
        o.Set("product", item.productId);
        o.Set("transaction", item.transactionId);
        o.Set("receipt", item.receipt);
        owned.Push(std::move(o));
    }
    root.Set("owned", std::move(owned));

    // Written beside and renamed: a kill leaves the old account whole.
    std::error_code ec;
    std::filesystem::create_directories(AccountFolder(), ec);
    const auto file = AccountFolder() / kAccountFile;
    auto tmp = file;
    tmp += ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(tmp.string().c_str(), "wb")) {
        const std::string text = root.Dump();
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) std::filesystem::rename(tmp, file, ec);
    if (!ok || ec) {
        Log::Error(Format("Store stand-in: the account file {0} cannot be written", file.string()));
        return false;
    }
    return true;
}

bool SimStore::Owns(std::string_view productId) const {
    for (const auto& o : account_.owned)
        if (o.productId == productId) return true;
    return false;
}

const StoreProduct* SimStore::Find(std::string_view id) const {
    for (const auto& p : products_)
        if (p.id == id) return &p;
    return nullptr;
}

// ------------------------------------------------------------------ connection

std::string StoreProduct::TitleIn(std::string_view language) const {
    for (const auto& [code, texts] : localized)
        if (code == language) return texts.first;
    return title;
}

std::string StoreProduct::DescriptionIn(std::string_view language) const {
    for (const auto& [code, texts] : localized)
        if (code == language) return texts.second;
    return description;
}

std::optional<std::vector<StoreProduct>> SimStore::ReadCatalog(const JsonValue& catalog, const std::string& file) {
    const JsonValue* list = catalog.Find("products");
    if (!list || !list->IsArray()) {
        Log::Error(Format("{0}: \"products\" must be a list of products", file));
        return std::nullopt;
    }
    std::vector<StoreProduct> out;
    int index = 0;
    for (const auto& entry : list->AsArray()) {
        ++index;
        auto text = [&](const char* field) -> std::optional<std::string> {
            const JsonValue* v = entry.Find(field);
            if (!v) return std::string();
            if (!v->IsString()) return std::nullopt;
            return v->AsString();
        };
        StoreProduct p;
        const auto id = text("id"), title = text("title"), description = text("description"), price = text("price"),
                   type = text("type");
        const auto kind = type ? ParseStoreProductType(*type) : std::nullopt;
        if (!entry.IsObject() || !id || id->empty() || !title || !description || !price || !kind) {
            Log::Error(Format("{0}: product {1} needs a text \"id\", \"title\", \"description\" and \"price\" and a "
                              "\"type\" of Consumable, NonConsumable or Subscription; left out",
                              file, index));
            continue;
        }
        if (const JsonValue* texts = entry.Find("localized"); texts && texts->IsObject()) {
            for (const auto& [language, t] : texts->AsObject()) {
                const JsonValue* lt = t.Find("title");
                const JsonValue* ld = t.Find("description");
                if (lt && lt->IsString() && ld && ld->IsString())
                    p.localized.push_back({language, {lt->AsString(), ld->AsString()}});
                else
                    Log::Error(Format("{0}: product {1}: \"localized.{2}\" needs a text \"title\" and \"description\"",
                                      file, index, language));
            }
        }
        p.id = *id;
        p.title = *title;
        p.description = *description;
        p.price = *price;
        p.type = *kind;
        out.push_back(std::move(p));
    }
    return out;
}

void SimStore::Initialize(const std::vector<std::pair<std::string, StoreProductType>>& requested) {
    if (initialized_ || initializing_) {
        Log::Warning("Store stand-in: Initialize called again; ignored");
        return;
    }
    initializing_ = true;
    std::weak_ptr<bool> alive = alive_;
    SdkPump::Post([this, alive, requested] {
        if (alive.expired()) return;
        initializing_ = false;
        auto json = DataAssets::LoadJson(kCatalogAsset);
        auto catalog = json ? ReadCatalog(*json, "content/store.json") : std::nullopt;
        if (!catalog) {
            initializeFailed.Invoke("the store catalog cannot be read");
            return;
        }
        products_.clear();
        for (auto& p : *catalog) {
            auto wanted = std::find_if(requested.begin(), requested.end(), [&](const auto& r) { return r.first == p.id; });
            if (wanted == requested.end() || Find(p.id)) continue;
            if (p.type != wanted->second)
                Log::Warning(Format("Store stand-in: \"{0}\" is a {1} in the store, not a {2}", p.id, ToString(p.type),
                                    ToString(wanted->second)));
            products_.push_back(std::move(p));
        }
        for (const auto& r : requested)
            if (!Find(r.first)) Log::Warning(Format("Store stand-in: the store does not sell \"{0}\"", r.first));
        LoadAccount();
        initialized_ = true;
        Log::Info(Format("Store stand-in: connected, {0} products", products_.size()));
        initialized.Invoke();

        // What the game has not confirmed yet, then what the account owns.
        // A pending payment that cleared while the game was away completes now.
        bool changed = false;
        for (auto& t : account_.open) {
            if (t.state == StoreTransactionState::Pending && Behaviour() != StoreBehaviour::Pending) {
                t.state = StoreTransactionState::Purchased;
                t.receipt = Receipt(t.id, t.productId);
                changed = true;
                const StoreProduct* p = Find(t.productId);
                if (p && p->type == StoreProductType::NonConsumable && !Owns(p->id))
                    account_.owned.push_back({p->id, t.id, t.receipt});
            }
        }
        if (changed) SaveAccount();
        for (const auto& t : account_.open)
            if (t.state == StoreTransactionState::Purchased) Deliver({t.id, t.productId, t.receipt, false});
        for (const auto& o : account_.owned) {
            const bool open = std::any_of(account_.open.begin(), account_.open.end(),
                                          [&](const StoreTransaction& t) { return t.id == o.transactionId; });
            if (!open) Deliver({o.transactionId, o.productId, o.receipt, true});
        }
    });
}

void SimStore::Deliver(StorePurchase purchase) {
    std::weak_ptr<bool> alive = alive_;
    SdkPump::Post([this, alive, purchase = std::move(purchase)] {
        if (!alive.expired()) processPurchase.Invoke(purchase);
    });
}

void SimStore::Fail(const std::string& productId, StoreFailure reason, std::string message) {
    Log::Info(Format("Store stand-in: the purchase of \"{0}\" did not complete: {1}", productId, message));
    std::weak_ptr<bool> alive = alive_;
    SdkPump::Post([this, alive, productId, reason, message] {
        if (!alive.expired()) purchaseFailed.Invoke(productId, reason, message);
    });
}

// ------------------------------------------------------------------ purchases

void SimStore::InitiatePurchase(const std::string& productId) {
    // Refusals the player would see from the store itself.
    auto refuse = [&](StoreFailure reason, const char* message, std::string shown) {
        Toast(std::move(shown));
        Fail(productId, reason, message);
    };
    using standin::Tr;
    if (!initialized_)
        return refuse(StoreFailure::PurchasingUnavailable, "the store is not connected",
                      Tr("store.unavailable", "The store cannot be reached. Try again later."));
    const StoreProduct* product = Find(productId);
    if (!product)
        return refuse(StoreFailure::ProductUnavailable, "the store does not sell this product",
                      Tr("store.unavailable", "The store cannot be reached. Try again later."));
    if (asking_) return Fail(productId, StoreFailure::ExistingPurchasePending, "another purchase is in progress");
    for (const auto& t : account_.open)
        if (t.productId == productId)
            return refuse(StoreFailure::ExistingPurchasePending, "an earlier purchase of it is not finished",
                          Tr("store.stillPending", "An earlier purchase of this is not finished yet."));
    if (product->type != StoreProductType::Consumable && Owns(productId))
        return refuse(StoreFailure::DuplicateTransaction, "the product is already owned",
                      Tr("store.owned", "You already own this."));
    asking_ = productId;
    ShowDialog(*product);
}

void SimStore::Cancel() {
    if (!asking_) return;
    const std::string id = *asking_;
    asking_.reset();
    CloseDialog();
    Fail(id, StoreFailure::UserCancelled, "cancelled by the player");
}

void SimStore::Confirm() {
    if (!asking_) return;
    const std::string id = *asking_;
    asking_.reset();
    CloseDialog();
    switch (Behaviour()) {
        case StoreBehaviour::Cancel:
            Fail(id, StoreFailure::UserCancelled, "cancelled in the store (scripted)");
            return;
        case StoreBehaviour::Fail:
            Toast(standin::Tr("store.failed", "The payment was declined. You were not charged."));
            Fail(id, StoreFailure::PaymentDeclined, "the payment was declined (scripted)");
            return;
        case StoreBehaviour::Pending: {
            StoreTransaction t{Format("SIM-{0}", account_.nextTransaction++), id, StoreTransactionState::Pending, {}};
            account_.open.push_back(t);
            SaveAccount();
            Log::Info(Format("Store stand-in: the purchase of \"{0}\" waits for its payment ({1})", id, t.id));
            Toast(standin::Tr("store.pending", "Your purchase is pending. It completes once the payment clears."));
            return;
        }
        case StoreBehaviour::Succeed:
        case StoreBehaviour::KillAfterGrant: Complete(id); return;
    }
}

void SimStore::Complete(const std::string& productId) {
    const StoreProduct* product = Find(productId);
    if (!product) return Fail(productId, StoreFailure::ProductUnavailable, "the store does not sell this product");
    StoreTransaction t{Format("SIM-{0}", account_.nextTransaction++), productId, StoreTransactionState::Purchased, {}};
    t.receipt = Receipt(t.id, productId);
    account_.open.push_back(t);
    if (product->type != StoreProductType::Consumable && !Owns(productId))
        account_.owned.push_back({productId, t.id, t.receipt});
    // Charged and on record before the game hears of it.
    SaveAccount();
    Log::Info(Format("Store stand-in: \"{0}\" purchased ({1})", productId, t.id));
    Deliver({t.id, productId, t.receipt, false});
}

void SimStore::ConfirmPendingPurchase(const std::string& transactionId) {
    auto it = std::find_if(account_.open.begin(), account_.open.end(),
                           [&](const StoreTransaction& t) { return t.id == transactionId; });
    if (it == account_.open.end()) return;
    if (it->state != StoreTransactionState::Purchased) {
        Log::Warning(Format("Store stand-in: {0} cannot be confirmed while its payment is pending", transactionId));
        return;
    }
    if (Behaviour() == StoreBehaviour::KillAfterGrant) {
        Log::Warning(Format("Store stand-in: killing the game before {0} is confirmed (scripted)", transactionId));
        if (G().kill) {
            G().kill();
            return;
        }
        std::fflush(nullptr);
        std::raise(SIGKILL);
    }
    account_.open.erase(it);
    SaveAccount();
    Log::Info(Format("Store stand-in: {0} confirmed", transactionId));
}

std::optional<std::string> SimStore::Asking() const { return asking_; }

// ------------------------------------------------------------------ the dialog

void SimStore::ShowDialog(const StoreProduct& product) {
    CloseDialog();
    dialog_ = std::make_unique<Dialog>();
    if (!World::TryCurrent()) return;
    using namespace standin;
    RectTransform& root = PersistentCanvas("Store", kDialogSortOrder);
    dialog_->root = &root.GetGameObject();
    // A raycast target: nothing under the dialog can be tapped.
    Image& shade = Panel(root, "Shade", kShade, nullptr);
    shade.GetRectTransform().StretchToParent();

    Image& card = Panel(root, "Card", kCard);
    Place(card.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {620, 380});
    RectTransform& cardRt = card.GetRectTransform();

    RectTransform& head = CreateUIObject("Heading", &cardRt);
    Place(head, {0.5f, 1.0f}, {0, -22}, {560, 40});
    Label(head, "Text", Tr("store.title", "Confirm your purchase"), 26, kSoftInk);

    RectTransform& titleArea = CreateUIObject("Product", &cardRt);
    Place(titleArea, {0.5f, 1.0f}, {0, -72}, {560, 56});
    const std::string& language = Localization::CurrentLanguage();
    const std::string name = product.TitleIn(language);
    Text& title = Label(titleArea, "Text", name.empty() ? product.id : name, 38, kInk);
    title.fontStyle = Font::Bold;

    RectTransform& descArea = CreateUIObject("Description", &cardRt);
    Place(descArea, {0.5f, 1.0f}, {0, -132}, {560, 64});
    Label(descArea, "Text", product.DescriptionIn(language), 24, kSoftInk);

    RectTransform& priceArea = CreateUIObject("Price", &cardRt);
    Place(priceArea, {0.5f, 1.0f}, {0, -200}, {560, 60});
    Text& price = Label(priceArea, "Text", product.price, 44, kInk);
    price.fontStyle = Font::Bold;

    std::weak_ptr<bool> alive = alive_;
    Button& cancel = CaptionButton(cardRt, "Cancel", Tr("store.cancel", "Cancel"), kGrey, kInk);
    Place(RectOf(cancel.GetGameObject()), {0.0f, 0.0f}, {30, 28}, {260, 72});
    cancel.onClick.Subscribe(cancel, [this, alive] {
        if (!alive.expired()) Cancel();
    });
    Button& confirm = CaptionButton(cardRt, "Confirm", Tr("store.confirm", "Buy"), kGreen);
    Place(RectOf(confirm.GetGameObject()), {1.0f, 0.0f}, {-30, 28}, {260, 72});
    confirm.onClick.Subscribe(confirm, [this, alive] {
        if (!alive.expired()) Confirm();
    });
}

void SimStore::CloseDialog() {
    if (dialog_ && dialog_->root) Object::Destroy(dialog_->root.Get());
    dialog_.reset();
}

void SimStore::Toast(std::string text) {
    if (toast_) Object::Destroy(toast_.Get());
    toast_ = nullptr;
    if (!World::TryCurrent()) return;
    using namespace standin;
    RectTransform& root = PersistentCanvas("Store message", kDialogSortOrder);
    toast_ = &root.GetGameObject();
    Image& back = Panel(root, "Message", Color(0.1f, 0.11f, 0.14f, 0.94f));
    back.raycastTarget = false;
    Place(back.GetRectTransform(), {0.5f, 0.0f}, {0, 60}, {760, 76});
    Label(back.GetRectTransform(), "Text", std::move(text), 26);
    // Goes by itself, on the unscaled clock.
    std::weak_ptr<bool> alive = alive_;
    auto left = std::make_shared<float>(kToastSeconds);
    auto ticker = std::make_shared<std::uint64_t>(0);
    Ref<GameObject> shown = toast_;
    *ticker = SdkPump::AddTicker([this, alive, left, ticker, shown](float dt) {
        *left -= dt;
        if (*left > 0) return;
        SdkPump::RemoveTicker(*ticker);
        if (alive.expired() || !shown) return;
        Object::Destroy(shown.Get());
        if (toast_.Get() == shown.Get()) toast_ = nullptr;
    });
}

}  // namespace platform
