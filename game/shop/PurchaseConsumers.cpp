#include "game/shop/PurchaseConsumers.h"

#include "game/economy/Wallet.h"
#include "platform/core/Log.h"
#include "progress/SaveController.h"

namespace Game {

void MoneyIAPItemConsumer::Consume(const RuvuveroderadUra::IAP::IAPItem& item) {
    Wallet::Load();
    Wallet::AddMoney(coins);
    platform::Log::InfoFormat("Purchase of \"{0}\": {1} coins", item.id, coins);
}

bool MoneyIAPItemConsumer::ReadFields(const platform::JsonValue& asset, const std::string& file) {
    const platform::JsonValue* value = asset.Find("coins");
    if (!value || !value->IsInt() || value->AsInt() <= 0 || value->AsInt() > 100000000) {
        platform::Log::ErrorFormat("{0}: \"coins\" must be a whole number of coins from 1 to 100000000; the "
                                   "consumer is left out",
                                   file);
        return false;
    }
    coins = static_cast<int>(value->AsInt());
    return true;
}

void NoAdsIAPItemConsumer::Consume(const RuvuveroderadUra::IAP::IAPItem& item) {
    SaveController::SetNoAds(true);
    platform::Log::InfoFormat("Purchase of \"{0}\": advertisements removed", item.id);
}

void RegisterPurchaseConsumers() {
    using RuvuveroderadUra::IAP::IAPItemConsumator;
    IAPItemConsumator::RegisterKind(MoneyIAPItemConsumer::kKind, [] { return std::make_unique<MoneyIAPItemConsumer>(); });
    IAPItemConsumator::RegisterKind(NoAdsIAPItemConsumer::kKind, [] { return std::make_unique<NoAdsIAPItemConsumer>(); });
}

}  // namespace Game
