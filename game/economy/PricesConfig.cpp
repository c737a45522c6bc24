/*
 * Reads the coin prices of cars and upgrade steps from JSON and answers price lookups on them.
 * FromJson walks both lists through one ContentReader, which gathers every problem with its field
 * path, and hands out a config only if there were none. Shared parses the content file on first
 * use and keeps that result for the rest of the run. The lookups are linear scans that return the
 * first match.
 */
#include "game/economy/PricesConfig.h"

#include "game/level/ContentReader.h"
#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"

namespace Game {

using platform::JsonValue;

std::optional<CarUpgradeType> CarUpgradeTypeFromString(std::string_view name) {
    // Compares with ToString, so the spelling accepted in content is exactly the one ToString
    // gives; case matters.
    for (auto t : {CarUpgradeType::Engine, CarUpgradeType::Controllability, CarUpgradeType::Durability})
        if (ToString(t) == name) return t;
    return std::nullopt;
}

std::optional<int> UpgradePrices::NextStepPrice(int level) const {
    // With Prices {0, 100, 250}, level 0 costs 100 and level 1 costs 250, while level 2 is the top
    // and gives nullopt. An empty list gives nullopt for every level.
    if (level < 0 || level + 1 >= static_cast<int>(Prices.size())) return std::nullopt;
    return Prices[static_cast<std::size_t>(level) + 1];
}

// A result of 0 can mean either a car listed at price 0 or a car with no entry.
int PricesConfig::GetCarPrice(std::string_view carName) const {
    for (const auto& p : CarPrices)
        if (p.Name == carName) return p.Price;
    return 0;
}

// Returns a copy. The empty record has MaxLevel 0 and no next step, so callers need no separate
// check for a missing entry.
UpgradePrices PricesConfig::GetUpgradePrice(std::string_view carName, CarUpgradeType upgradeType) const {
    for (const auto& p : UpgradePrices)
        if (p.CarName == carName && p.UpgradeType == upgradeType) return p;
    return {};
}

std::optional<PricesConfig> PricesConfig::FromJson(const JsonValue& json, const std::string& source,
                                                   std::vector<std::string>* errors) {
    ContentReader r(source);
    PricesConfig c;
    if (!json.IsObject()) r.Fail("", "the file must hold an object");
    if (const JsonValue* cars = r.Array(json, "CarPrices", true)) {
        for (std::size_t i = 0; i < cars->AsArray().size(); ++i) {
            const JsonValue& e = cars->AsArray()[i];
            const std::string p = ContentReader::Index("CarPrices", i);
            CarPrice cp;
            r.String(e, ContentReader::Join(p, "Name"), cp.Name, true);
            r.Int(e, ContentReader::Join(p, "Price"), cp.Price, true, 0);
            c.CarPrices.push_back(cp);
        }
    }
    if (const JsonValue* ups = r.Array(json, "UpgradePrices", true)) {
        for (std::size_t i = 0; i < ups->AsArray().size(); ++i) {
            const JsonValue& e = ups->AsArray()[i];
            const std::string p = ContentReader::Index("UpgradePrices", i);
            // Qualified because inside PricesConfig the plain name UpgradePrices is the member
            // list, not the type.
            Game::UpgradePrices up;
            r.String(e, ContentReader::Join(p, "CarName"), up.CarName, true);
            std::string type;
            r.String(e, ContentReader::Join(p, "UpgradeType"), type, true);
            // A missing or non-string type has already been reported by String and leaves type
            // empty, so the else branch adds no second message for it.
            if (auto t = CarUpgradeTypeFromString(type))
                up.UpgradeType = *t;
            else if (!type.empty())
                r.Fail(ContentReader::Join(p, "UpgradeType"), "must be Engine, Controllability or Durability");
            if (const JsonValue* prices = r.Array(e, ContentReader::Join(p, "Prices"), true)) {
                for (std::size_t k = 0; k < prices->AsArray().size(); ++k) {
                    const JsonValue& v = prices->AsArray()[k];
                    if (!v.IsInt() || v.AsInt() < 0)
                        r.Fail(ContentReader::Index(ContentReader::Join(p, "Prices"), k),
                               "must be a whole number of coins, 0 or more");
                    else
                        up.Prices.push_back(static_cast<int>(v.AsInt()));
                }
            }
            c.UpgradePrices.push_back(std::move(up));
        }
    }
    // Replaces the caller's list, also on success, when it becomes empty. Entries with bad fields
    // were still added to c above, which is why c may only be returned once Ok holds.
    if (errors) *errors = r.Errors();
    if (!r.Ok()) {
        r.LogErrors();
        return std::nullopt;
    }
    return c;
}

const PricesConfig& PricesConfig::Shared() {
    static const PricesConfig shared = [] {
        auto json = platform::DataAssets::LoadJson("prices");
        if (!json) return PricesConfig{};
        auto c = FromJson(*json, "content/prices.json");
        return c ? *c : PricesConfig{};
    }();
    return shared;
}

}  // namespace Game
