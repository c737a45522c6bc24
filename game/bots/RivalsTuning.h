#pragma once
// How the level rivals drive and what they are given, from content/ai/rivals.json:
// the drivers' settings ("Driving", "Racing") and the spawner's draws
// ("Spawner": the chance of a random car, the engine and steering upgrade
// levels a bot may get).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/Json.h"
#include "vehicle/ai/AIConfig.h"

namespace Game {

struct RivalsTuning {
    // Upgrade levels a bot is given, both ends drawn; clamped to the car's own levels.
    struct Levels {
        int min = 0;
        int max = 4;
        bool operator==(const Levels&) const = default;
    };

    std::shared_ptr<const Velk::RaceAIConfigAsset> driving = std::make_shared<Velk::RaceAIConfigAsset>();
    float chanceOfRandomCar = 0.3f;
    Levels engineLevels;
    Levels steerLevels;

    static constexpr const char* kFile = "ai/rivals";

    // The tuning a file describes; nullopt, with every error collected (and
    // logged), when any field is bad.
    static std::optional<RivalsTuning> FromJson(const platform::JsonValue& json, const std::string& source,
                                                std::vector<std::string>* errors = nullptr);
    // content/ai/rivals.json; when it is missing or bad, the built-in settings
    // (the errors are in the log).
    static RivalsTuning Load();
};

}  // namespace Game
