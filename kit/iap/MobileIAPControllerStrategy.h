#pragma once
// The store connection: registers the consumers' products with the store,
// lists the priced ones and grants what the store delivers. A delivered
// purchase is granted only with a valid receipt, once per transaction (its
// receipt is saved with the grant in one save batch), and confirmed to the
// store only after that batch reached the disk; until then the store keeps
// it open and delivers it again at the next start.
#include <memory>
#include <string>
#include <vector>

#include "kit/iap/IAPItemConsumator.h"
#include "kit/iap/IIAPControllerStrategy.h"

namespace platform {
struct StorePurchase;
}

namespace RuvuveroderadUra::IAP {

class MobileIAPControllerStrategy final : public IIAPControllerStrategy {
public:
    // What became of one delivered purchase.
    enum class Outcome { Granted, AlreadyGranted, Refused, NotSaved };

    MobileIAPControllerStrategy();
    ~MobileIAPControllerStrategy() override;

    std::vector<IAPItem>& items() override { return items_; }
    void Init() override;
    bool IsInitialized() const override { return initialized_; }
    void Purchase(const std::string& id) override;
    // Hands the item to the first consumer claiming its id.
    void Consume(const IAPItem& purchasedItem) override;
    void RestorePurchases() override;

    // The store's delivery, as the callback runs it.
    Outcome ProcessPurchase(const platform::StorePurchase& purchase);

    const std::vector<std::unique_ptr<IAPItemConsumator>>& Consumers() const { return consumers_; }
    const IAPItemConsumator* ConsumerFor(const std::string& id) const;

private:
    IAPItemConsumator* FindConsumer(const std::string& id) const;

    std::vector<IAPItem> items_;
    std::vector<std::unique_ptr<IAPItemConsumator>> consumers_;
    bool initialized_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace RuvuveroderadUra::IAP
