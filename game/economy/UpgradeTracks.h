#pragma once
// The three upgrade tracks a car carries: engine, controllability (steering)
// and durability. Each holds one authored value per level and picks the one
// for the level stored for the car.
#include <string>
#include <vector>

#include "progress/SaveController.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "vehicle/CarController.h"

namespace Game {

class IUpgradable {
public:
    virtual ~IUpgradable() = default;
    virtual int Level() const = 0;
    virtual int MaxLevel() const = 0;
    virtual int UpgradeCost() const = 0;
    virtual void Upgrade() = 0;
    platform::Event<> OnUpgraded;
};

template <typename T, CarUpgradeType Kind>
class UpgradeTrack : public IUpgradable {
public:
    int Level() const override { return _level; }
    int MaxLevel() const override { return static_cast<int>(levels_.size()); }
    // Prices live in PricesConfig.
    int UpgradeCost() const override { return 0; }
    // Levels are bought through the save store, never here.
    void Upgrade() override;

    // Remembers the car and reads the level stored under its object name.
    void Init(Velk::CarController& car);
    void InitBot(int level);

    const std::vector<T>& Levels() const { return levels_; }
    void SetLevels(std::vector<T> levels) { levels_ = std::move(levels); }

protected:
    // The value of the current level; a default one when nothing is authored.
    T& Current();
    std::vector<T> levels_;
    platform::Ref<Velk::CarController> _carController;
    int _level = 0;

private:
    // A level outside the table is clamped into it, with a warning.
    void SetLevel(int level, const std::string& who);
};

class UpgradeableEnginesConfig : public UpgradeTrack<Velk::CarController::EngineConfig, CarUpgradeType::Engine> {
public:
    Velk::CarController::EngineConfig& EngineConfig() { return Current(); }
};

class UpgradeableSteerConfig : public UpgradeTrack<Velk::CarController::SteerConfig, CarUpgradeType::Controllability> {
public:
    Velk::CarController::SteerConfig& SteerConfig() { return Current(); }
};

class UpgradeableDurabilityConfig : public UpgradeTrack<float, CarUpgradeType::Durability> {
public:
    float DamageFactor() { return Current(); }
};

}  // namespace Game
