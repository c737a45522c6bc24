#include "kit/iap/MobileIAPControllerStrategy.h"

#include <algorithm>
#include <exception>

#include "kit/ProjectConfig.h"
#include "kit/iap/IAPController.h"
#include "kit/iap/Receipts.h"
#include "kit/save/SaveAdapter.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/sdk/SimStore.h"
#include "platform/text/Localization.h"

namespace RuvuveroderadUra::IAP {

using platform::Log;
using Store = SaveSystem::SaveAdapter;

namespace {
platform::StoreProductType ToStore(IAPItemConsumator::ProductType type) {
    return static_cast<platform::StoreProductType>(static_cast<int>(type));
}
}  // namespace

MobileIAPControllerStrategy::MobileIAPControllerStrategy() = default;
MobileIAPControllerStrategy::~MobileIAPControllerStrategy() { *alive_ = false; }

void MobileIAPControllerStrategy::Init() {
    const ProjectConfig config = ProjectConfig::LoadConfig().value_or(ProjectConfig{});
    std::vector<std::pair<std::string, platform::StoreProductType>> products;
    for (const std::string& name : config.iapConsumators) {
        auto consumer = IAPItemConsumator::Load(name);
        if (!consumer) continue;
        for (const std::string& id : consumer->matchIds) {
            const bool known = std::any_of(products.begin(), products.end(), [&](const auto& p) { return p.first == id; });
            // A product two consumers claim keeps the first one's type.
            if (!known) products.emplace_back(id, ToStore(consumer->productType));
        }
        consumers_.push_back(std::move(consumer));
    }

    platform::SimStore& store = platform::SimStore::Connect();
    std::weak_ptr<bool> alive = alive_;
    store.initialized.Subscribe([this, alive] {
        if (alive.expired()) return;
        Log::Info("IAP OnInitialized");
        initialized_ = true;
        RestorePurchases();
        items_.clear();
        if (auto* s = platform::SimStore::Instance())
            for (const auto& p : s->Products())
                if (!p.price.empty())
                    items_.push_back({p.id, p.price, p.DescriptionIn(platform::Localization::CurrentLanguage()), {}});
    });
    store.initializeFailed.Subscribe([alive](const std::string& reason) {
        if (!alive.expired()) Log::Info(platform::Format("IAP OnInitializeFailed\n{0}", reason));
    });
    store.processPurchase.Subscribe([this, alive](const platform::StorePurchase& purchase) {
        if (!alive.expired()) ProcessPurchase(purchase);
    });
    store.purchaseFailed.Subscribe(
        [alive](const std::string& id, platform::StoreFailure reason, const std::string& message) {
            if (alive.expired()) return;
            Log::Info(platform::Format("IAP OnPurchaseFailed\n{0}\n{1}\nReason: {2}", id, message, ToString(reason)));
            IAPController::OnPurchaseFailed().Invoke(id);
        });
    store.Initialize(products);
}

void MobileIAPControllerStrategy::Purchase(const std::string& id) {
    if (!initialized_) return;
    if (auto* store = platform::SimStore::Instance()) store->InitiatePurchase(id);
}

void MobileIAPControllerStrategy::RestorePurchases() {
    if (initialized_) Log::Warning("RestorePurchases is only available on iOS.");
}

IAPItemConsumator* MobileIAPControllerStrategy::FindConsumer(const std::string& id) const {
    for (const auto& c : consumers_)
        if (c->Matches(id)) return c.get();
    return nullptr;
}

const IAPItemConsumator* MobileIAPControllerStrategy::ConsumerFor(const std::string& id) const { return FindConsumer(id); }

void MobileIAPControllerStrategy::Consume(const IAPItem& purchasedItem) {
    if (IAPItemConsumator* c = FindConsumer(purchasedItem.id)) c->Consume(purchasedItem);
}

MobileIAPControllerStrategy::Outcome MobileIAPControllerStrategy::ProcessPurchase(const platform::StorePurchase& purchase) {
    const std::string& id = purchase.productId;
    Log::Info("ProcessPurchase: Product ID - " + id);
    auto* store = platform::SimStore::Instance();
    auto confirm = [&] {
        if (store) store->ConfirmPendingPurchase(purchase.transactionId);
    };
    std::string why;
    if (!Receipts::Validate(purchase.receipt, purchase.transactionId, id, &why)) {
        // Left open: the store keeps it, and nothing is handed out on a bad receipt.
        Log::Error(platform::Format("Purchase of \"{0}\" ({1}) not granted: {2}", id, purchase.transactionId, why));
        return Outcome::Refused;
    }
    if (Receipts::Has(purchase.transactionId)) {
        Log::Info(platform::Format("Purchase {0} of \"{1}\" was granted before; confirming it", purchase.transactionId, id));
        confirm();
        return Outcome::AlreadyGranted;
    }
    IAPItemConsumator* consumer = FindConsumer(id);
    if (!consumer) {
        // Kept open, so a version that sells it can still grant it.
        Log::Error(platform::Format("Purchase of \"{0}\" ({1}) not granted: no consumer claims it", id,
                                    purchase.transactionId));
        return Outcome::Refused;
    }
    IAPItem item{id, {}, {}, {}};
    for (const auto& i : items_)
        if (i.id == id) item = i;

    // The grant and its receipt land in one commit, or neither does.
    bool granted = false;
    Store::BeginBatch();
    try {
        consumer->Consume(item);
        granted = Receipts::Add({purchase.transactionId, id, purchase.receipt});
    } catch (const std::exception& e) {
        Log::Error(platform::Format("Purchase of \"{0}\" not granted: {1}", id, e.what()));
    } catch (...) {
        Log::Error(platform::Format("Purchase of \"{0}\" not granted", id));
    }
    Store::EndBatch(granted);
    if (!granted) return Outcome::Refused;
    if (Store::SaveFailed()) {
        // Not on disk: the store must keep it and deliver it again next time.
        Log::Error(platform::Format("Purchase of \"{0}\" granted but not saved; left open with the store", id));
        IAPController::NoteGranted(id);
        return Outcome::NotSaved;
    }
    IAPController::NoteGranted(id);
    confirm();
    return Outcome::Granted;
}

}  // namespace RuvuveroderadUra::IAP
