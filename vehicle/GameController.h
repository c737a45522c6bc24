#pragma once
// Scene controller for scenes without a level run: picks or spawns the
// player's car, switches cars, restarts, changes the game speed.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "vehicle/Singleton.h"

namespace Velk {

class CarController;
class InitializePlayer;
class VehicleController;

class GameController : public Singleton<GameController> {
public:
    platform::Ref<platform::Text> TimeScaleText;
    std::vector<platform::Ref<platform::Transform>> StartPositions;
    std::vector<platform::Ref<CarController>> AllCars;
    bool m_SplitScreen = false;
    platform::Ref<InitializePlayer> Player1, Player2;
    platform::Ref<CarController> PlayerCar1, PlayerCar2;
    std::vector<platform::Ref<VehicleController>> AllVehicles;

    static bool SplitScreen();

    void Start() override;
    // The next car of AllCars goes to the player; nothing without cars.
    void SetNextCar();
    void RestartScene();
    // Game speed in [0.1, 2].
    void ChangeTimeScale(float delta);

private:
    void HandOver(CarController* car);
};

}  // namespace Velk
