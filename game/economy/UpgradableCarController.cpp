#include "game/economy/UpgradableCarController.h"

#include "game/economy/UpgradeTables.h"
#include "platform/scene/GameObject.h"
#include "vehicle/cars/CarTemplates.h"

namespace Game {

namespace {

// The car template adds a plain CarController; its settings move over to the
// upgradable one, which then takes its place.
void TakeOver(const Velk::CarController& from, UpgradableCarController& to) {
    to.VehicleName = from.VehicleName;
    to.Wheels = from.Wheels;
    to.COM = from.COM;
    to.BaseViews = from.BaseViews;
    to.FirstPersonCameraPos = from.FirstPersonCameraPos;
    to.ShowBoundsGizmo = from.ShowBoundsGizmo;
    to.Type = from.Type;
    to.IsPlayerVehicle = from.IsPlayerVehicle;
    to.IsLocalVehicle = from.IsLocalVehicle;
    to.TrailerConnectorMask = from.TrailerConnectorMask;
    to.TrailerConnectorPosition = from.TrailerConnectorPosition;
    to.SteerWheel = from.SteerWheel;
    to.SteerWheelMaxAngle = from.SteerWheelMaxAngle;
    to.StartEngineInAwake = from.StartEngineInAwake;
    to.StartEngineDellay = from.StartEngineDellay;
    to.Engine = from.Engine;
    to.Steer = from.Steer;
    to.Gearbox = from.Gearbox;
    to.EngineDamageableObject = from.EngineDamageableObject;
    to.CarControl = from.CarControl;
    to.BlockControl = from.BlockControl;
    to.CanConnectTrailer = from.CanConnectTrailer;
}

}  // namespace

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
    _enginesConfig.Init(*this);
    _steerConfig.Init(*this);
    _durabilityConfig.Init(*this);
    Engine = _enginesConfig.EngineConfig();
    Steer = _steerConfig.SteerConfig();
    CarController::Awake();
    Engine = _enginesConfig.EngineConfig();
    RecalculateEngineValues();
    Steer = _steerConfig.SteerConfig();
    RecalculateSteeringValues();
}

void UpgradableCarController::Start() {
    CarController::Start();
    StartRoutine(WaitForEngine());
}

platform::Routine UpgradableCarController::WaitForEngine() {
    while (!EngineIsOn()) co_await platform::NextFrame();
    OnEngineStarted.Invoke();
}

std::optional<platform::Template> UpgradableCarController::MakeTemplate(std::string_view carType) {
    auto base = Velk::CarTemplates::Make(carType);
    if (!base) return std::nullopt;
    const auto type = CarFromString(carType).value_or(Car::Velk86_Stock);
    return platform::Template{base->name, [build = base->build, type](platform::GameObject& root) {
                                  build(root);
                                  auto* plain = root.GetComponent<Velk::CarController>();
                                  if (!plain) return;
                                  auto& car = root.AddComponent<UpgradableCarController>();
                                  TakeOver(*plain, car);
                                  car._type = type;
                                  platform::Object::DestroyImmediate(plain);
                              }};
}

}  // namespace Game
