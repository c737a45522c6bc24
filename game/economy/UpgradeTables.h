#pragma once
// The authored upgrade levels of each car, from content/upgrades.json. A level
// is written as changes to the car's own engine or steering, each field a
// value or {"times": k} of the car's own; level 0 is usually the car as it
// is. Every level becomes a whole configuration.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Json.h"
#include "vehicle/CarController.h"

namespace Game {

struct CarUpgradeTable {
    // Each entry holds the fields it changes, as JSON members.
    std::vector<platform::JsonValue> engineLevels;
    std::vector<platform::JsonValue> steerLevels;
    std::vector<float> damageFactorLevels;

    // Whole configurations, each level applied to a fresh copy of the base.
    std::vector<Velk::CarController::EngineConfig> EngineLevels(const Velk::CarController::EngineConfig& base) const;
    std::vector<Velk::CarController::SteerConfig> SteerLevels(const Velk::CarController::SteerConfig& base) const;
};

class UpgradeTables {
public:
    std::map<std::string, CarUpgradeTable, std::less<>> cars;

    // Null for a car without a table.
    const CarUpgradeTable* Find(std::string_view carName) const;

    static std::optional<UpgradeTables> FromJson(const platform::JsonValue& json, const std::string& source,
                                                 std::vector<std::string>* errors = nullptr);
    // content/upgrades.json, loaded once; empty (errors logged) when bad.
    static const UpgradeTables& Shared();
};

}  // namespace Game
