#pragma once
// Coin prices of every car and of every upgrade step, from content/prices.json.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/SaveController.h"
#include "platform/storage/Json.h"

namespace Game {

struct CarPrice {
    std::string Name;
    int Price = 0;
};

struct UpgradePrices {
    std::string CarName;
    CarUpgradeType UpgradeType = CarUpgradeType::Engine;
    // Prices[i] buys level i from level i - 1; Prices[0] is never charged.
    std::vector<int> Prices;

    // The highest level that can be bought; 0 for an empty record.
    int MaxLevel() const { return Prices.empty() ? 0 : static_cast<int>(Prices.size()) - 1; }
    // Price of the step from `level`; nullopt at the maximum.
    std::optional<int> NextStepPrice(int level) const;
};

class PricesConfig {
public:
    std::vector<CarPrice> CarPrices;
    std::vector<Game::UpgradePrices> UpgradePrices;

    // 0 for a car without an entry.
    int GetCarPrice(std::string_view carName) const;
    // The first matching entry; an empty record when there is none.
    Game::UpgradePrices GetUpgradePrice(std::string_view carName, CarUpgradeType upgradeType) const;

    static std::optional<PricesConfig> FromJson(const platform::JsonValue& json, const std::string& source,
                                                std::vector<std::string>* errors = nullptr);
    // content/prices.json, loaded once; an empty config (errors logged) when bad.
    static const PricesConfig& Shared();
};

std::optional<CarUpgradeType> CarUpgradeTypeFromString(std::string_view name);

}  // namespace Game
