#pragma once
// Base of the player-side components (input, chase camera, dashboard): each is
// handed the player's vehicle and idles, deactivated, without one.
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Velk {

class VehicleController;
class CarController;
class GameController;

class InitializePlayer : public platform::Behaviour {
public:
    // Taken automatically at start when set.
    platform::Ref<VehicleController> TargetVehicle;

    VehicleController* Vehicle() const { return vehicle_.Get(); }
    // The vehicle when it is a car.
    CarController* Car() const { return car_.Get(); }
    bool IsInitialized() const { return isInitialized_ && vehicle_; }
    // The scene's GameController, if any.
    static GameController* GetGameController();

    void Start() override;
    // Re-initialising with another vehicle uninitialises first. No vehicle: an
    // error and false.
    virtual bool Initialize(VehicleController* vehicle);
    virtual void Uninitialize();

private:
    platform::Ref<VehicleController> vehicle_;
    platform::Ref<CarController> car_;
    bool isInitialized_ = false;
};

}  // namespace Velk
