#pragma once
// The game's car: a drivetrain whose engine and steering come from the
// upgrade levels stored for it, read each time the car is created.
#include <optional>
#include <string_view>

#include "game/economy/Car.h"
#include "game/economy/UpgradeTracks.h"
#include "platform/scene/Template.h"
#include "vehicle/CarController.h"

namespace Game {

class UpgradableCarController : public Velk::CarController {
public:
    bool isBot = false;
    Car _type = Car::Velk86_Stock;
    UpgradeableEnginesConfig _enginesConfig;
    UpgradeableSteerConfig _steerConfig;
    UpgradeableDurabilityConfig _durabilityConfig;
    // Raised once, when the engine first runs.
    platform::Event<> OnEngineStarted;

    Car CarType() const { return _type; }
    UpgradeableEnginesConfig& UpgradableEngine() { return _enginesConfig; }
    UpgradeableSteerConfig& UpgradableSteer() { return _steerConfig; }
    UpgradeableDurabilityConfig& UpgradableDurability() { return _durabilityConfig; }

    // A car that takes no damage (the infinite-health offer, a camera switch).
    bool IsInfiniteHp() const { return _isInfiniteHp; }
    void SetIsInfiniteHp(bool value);

    void Awake() override;
    void Start() override;

    // The shipped car type built as an upgradable car; nullopt when the car
    // file is bad (errors logged). Tracks left empty are filled from the
    // upgrade tables at creation, over fresh copies of the car's own settings.
    static std::optional<platform::Template> MakeTemplate(std::string_view carType);

private:
    // Level tables over the car's authored engine and steering, unless set.
    void FillLevels();
    platform::Routine WaitForEngine();

    bool _isInfiniteHp = false;
    float _defaultDamageFactor = 1.0f;
};

}  // namespace Game
