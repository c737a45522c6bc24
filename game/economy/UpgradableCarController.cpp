#include "game/economy/UpgradableCarController.h"

#include "game/economy/UpgradeTables.h"
#include "platform/scene/GameObject.h"
#include "vehicle/bike/BikeController.h"
#include "vehicle/bike/BikeDescription.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Game {

// Must run while Engine and Steer still hold the car's own settings, since they are the base for
// the levels. Tracks that already have levels are kept. Without a table the car's own settings
// become the single level, and the damage factor is 1.
void UpgradableCarController::FillLevels() {
    const CarUpgradeTable* table = UpgradeTables::Shared().Find(GetGameObject().Name());
    if (_enginesConfig.Levels().empty())
        _enginesConfig.SetLevels(table ? table->EngineLevels(Engine) : std::vector<EngineConfig>{Engine});
    if (_steerConfig.Levels().empty())
        _steerConfig.SetLevels(table ? table->SteerLevels(Steer) : std::vector<SteerConfig>{Steer});
    if (_durabilityConfig.Levels().empty())
        _durabilityConfig.SetLevels(table && !table->damageFactorLevels.empty() ? table->damageFactorLevels
                                                                                : std::vector<float>{1.0f});
}

void UpgradableCarController::Awake() {
    FillLevels();
    // Init clamps the stored level to the levels present, so on an unfilled track any level above
    // 0 would drop to 0.
    _enginesConfig.Init(*this);
    _steerConfig.Init(*this);
    _durabilityConfig.Init(*this);
    Engine = _enginesConfig.EngineConfig();
    Steer = _steerConfig.SteerConfig();
    CarController::Awake();
    // Assigned before the base Awake so that it starts from the upgraded values, and again after
    // it so that they are what the recalculations below use.
    Engine = _enginesConfig.EngineConfig();
    RecalculateEngineValues();
    Steer = _steerConfig.SteerConfig();
    RecalculateSteeringValues();
}

void UpgradableCarController::Start() {
    CarController::Start();
    StartRoutine(WaitForEngine());
}

void UpgradableCarController::SetIsInfiniteHp(bool value) {
    auto* damage = GetComponentInChildren<Velk::VehicleDamageController>(true);
    // The factor of the car's durability level comes back when the offer ends.
    if (damage && value && !_isInfiniteHp) _defaultDamageFactor = damage->DamageFactor;
    if (damage) damage->DamageFactor = value ? 0.0f : _defaultDamageFactor;
    _isInfiniteHp = value;
}

platform::Routine UpgradableCarController::WaitForEngine() {
    while (!EngineIsOn()) co_await platform::NextFrame();
    OnEngineStarted.Invoke();
}

std::optional<platform::Template> UpgradableCarController::MakeTemplate(std::string_view carType) {
    if (Velk::BikeDescription::IsBike(carType)) {
        // A motorcycle keeps its balance on top of the upgradable drivetrain.
        auto bike = [](platform::GameObject& root) -> Velk::CarController& {
            return root.AddComponent<Velk::BikeControllerOf<UpgradableCarController>>();
        };
        return Velk::CarTemplates::Make(carType, {}, bike);
    }
    auto add = [type = CarFromString(carType).value_or(Car::Velk86_Stock)](
                   platform::GameObject& root) -> Velk::CarController& {
        auto& car = root.AddComponent<UpgradableCarController>();
        car._type = type;
        return car;
    };
    return Velk::CarTemplates::Make(carType, {}, add);
}

}  // namespace Game
