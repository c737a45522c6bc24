#pragma once
// What a bought product turns into: coins or the removal of interstitials.
// Registered as consumer kinds for the assets in content/iap/.
#include "kit/iap/IAPItemConsumator.h"

namespace Game {

// A coin pack: credits its own configured "coins", whatever the store's
// description text says.
class MoneyIAPItemConsumer : public RuvuveroderadUra::IAP::IAPItemConsumator {
public:
    static constexpr const char* kKind = "MoneyIAPItemConsumer";
    int coins = 0;

    void Consume(const RuvuveroderadUra::IAP::IAPItem& item) override;
    bool ReadFields(const platform::JsonValue& asset, const std::string& file) override;
};

class NoAdsIAPItemConsumer : public RuvuveroderadUra::IAP::IAPItemConsumator {
public:
    static constexpr const char* kKind = "NoAdsIAPItemConsumer";
    NoAdsIAPItemConsumer() { productType = ProductType::NonConsumable; }
    void Consume(const RuvuveroderadUra::IAP::IAPItem& item) override;
};

// The two kinds above, for IAPItemConsumator::Load.
void RegisterPurchaseConsumers();

}  // namespace Game
