#pragma once
// Modes and their levels: a Level is one level's settings, a MapConfig one
// mode, a MapConfigsCollection the alternative lists of modes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/Car.h"
#include "platform/core/Color.h"
#include "platform/storage/Json.h"

namespace Game {

class ContentReader;

struct Level {
    std::string scene;
    std::string iconName;
    std::string levelName;
    int maxPossibleScore = 0;
    bool requireCheckpoints = false;
    int scoreForCompletion = 100;
    int rewardForCompletion = 100;
    float secondCompletionRewardMultiplier = 0.5f;
    int speedToGetReward = 130;
    int rewardForSpeed = 200;
    int timeToGetReward = 50;
    int rewardForTime = 200;
    int rewardForMaxDamage = 1000;
    Car recommendedCar = Car::Velk86_Stock;

    static Level FromJson(ContentReader& r, const platform::JsonValue& json, const std::string& path);
};

struct CarSpritePair {
    Car car = Car::Velk86_Stock;
    std::string sprite;
};

class MapConfig {
public:
    bool enabled = true;
    std::string modeName;
    platform::Color backgroundColor = platform::Color::white;
    int trackID = 0;
    std::vector<Level> levels;
    std::vector<CarSpritePair> carSpritePairs;

    // Car type -> picture, built from the pairs on first use; a type listed
    // twice keeps its first picture.
    const std::map<Car, std::string>& CarSprites() const;
    // The best total a player can hold in this mode.
    int GetMaxScore() const;

    static MapConfig FromJson(ContentReader& r, const platform::JsonValue& json, const std::string& path);

private:
    mutable std::optional<std::map<Car, std::string>> _carSprites;
};

using MapConfigPtr = std::shared_ptr<const MapConfig>;

struct MapConfigs {
    std::vector<MapConfigPtr> mapConfigs;
};

class MapConfigsCollection {
public:
    std::vector<MapConfigs> mapConfigs;

    // The list chosen by the remote flag; list 0 when the flag is out of
    // range (logged at every access); empty when there are no lists.
    const std::vector<MapConfigPtr>& CurrentMapConfigs() const;

    static std::optional<MapConfigsCollection> FromJson(const platform::JsonValue& json, const std::string& source,
                                                        std::vector<std::string>* errors = nullptr);
    // content/modes.json, loaded once; empty (errors logged) when bad.
    static const std::shared_ptr<const MapConfigsCollection>& Shared();
};

}  // namespace Game
