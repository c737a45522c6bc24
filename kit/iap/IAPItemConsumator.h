#pragma once
// The base of the purchase consumers: content assets (content/iap/<name>.json)
// that say which products they handle and grant a bought one. The game
// registers the kinds it has (coins, ad removal); ProjectConfig lists the
// assets in force.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/iap/IAPItem.h"
#include "platform/storage/Json.h"

namespace RuvuveroderadUra::IAP {

class IAPItemConsumator {
public:
    enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

    std::string name;  // the asset's name
    std::vector<std::string> matchIds;
    ProductType productType = ProductType::Consumable;

    virtual ~IAPItemConsumator() = default;
    // Grants the purchase; runs inside the save batch that also keeps the
    // receipt, so what it writes lands with it or not at all. The base grants nothing.
    virtual void Consume(const IAPItem& item);
    // The kind's own fields; false (logged, naming the field) when one is bad.
    virtual bool ReadFields(const platform::JsonValue& asset, const std::string& file);

    bool Matches(std::string_view id) const;

    using Factory = std::function<std::unique_ptr<IAPItemConsumator>()>;
    // A kind named in the assets' "kind" field.
    static void RegisterKind(const std::string& kind, Factory factory);
    static void ClearKindsForTesting();
    // The asset content/iap/<name>.json; null (logged, naming the file) when
    // it is missing, of an unknown kind or has a bad field.
    static std::unique_ptr<IAPItemConsumator> Load(const std::string& name);
};

std::optional<IAPItemConsumator::ProductType> ParseProductType(std::string_view text);

}  // namespace RuvuveroderadUra::IAP
