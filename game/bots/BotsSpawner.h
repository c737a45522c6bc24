#pragma once
// Fills a level with computer-driven rivals: one bot per spawn point, each on
// its own route, with a car chosen around the level's recommended car,
// random engine and steering levels and a random paint. The bots wait with
// the hand brake on until the player's engine runs, then all start together.
#include <optional>
#include <string>
#include <vector>

#include "game/bots/RivalsTuning.h"
#include "game/economy/Car.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Template.h"
#include "vehicle/ai/AIPath.h"
#include "vehicle/ai/RaceAIControl.h"

namespace Game {

class UpgradableCarController;

class BotsSpawner : public platform::Behaviour {
public:
    struct SpawnPoint {
        platform::Vector3 position;
        platform::Quaternion rotation = platform::Quaternion::identity;
    };
    struct CarTemplate {
        Car type = Car::Velk86_Stock;
        platform::Template make;
    };

    // Routes handed to the bots in this order.
    std::vector<platform::Ref<Velk::AIPath>> _paths;
    // The bot cars, in the order of _carsOrder (weakest first).
    std::vector<CarTemplate> _carControllerPrefabs;
    std::vector<SpawnPoint> _spawnPoints;
    std::vector<Car> _carsOrder;
    float _chanceOfRandomCar = 0.3f;
    // Engine and steering upgrade levels a bot is given.
    RivalsTuning::Levels engineLevels;
    RivalsTuning::Levels steerLevels;
    // Line-up and paint draws; the level seeds it so a level fields the same rivals each time.
    platform::RandomGenerator random{1};
    // Read from the running level when unset (tests set them).
    std::optional<Car> recommendedCar;
    platform::Ref<Velk::CarController> playerCar;

    void Start() override;
    void Update() override;

    // The bots' drivers in spawn order; their cars are their objects.
    const std::vector<platform::Ref<Velk::RaceAIControl>>& Bots() const { return cars_; }
    bool Released() const { return state_ == State::Released; }

    // The line-up index of the next bot's car: a random car of the line-up with
    // _chanceOfRandomCar, else the recommended one for the first bot and a
    // weaker one for the others (firstRecommended is cleared once it is used).
    std::size_t ChooseTemplate(std::size_t recommendedIndex, bool& firstRecommended);
    // The bot's paint from a car's own: a random hue, the saturation scaled.
    platform::Color PaintFrom(platform::Color own);
    // An upgrade level from `levels`, within the `count` levels a car's track has.
    int DrawLevel(const RivalsTuning::Levels& levels, int count);

    static constexpr const char* kBotTag = "Bot";

private:
    enum class State { WaitingForPlayer, Holding, Released, Off };
    void Spawn();
    void Repaint(platform::GameObject& car);

    State state_ = State::WaitingForPlayer;
    std::vector<platform::Ref<Velk::RaceAIControl>> cars_;
    float t_ = 0.0f;
    bool spawnedFrame_ = false;
};

}  // namespace Game
