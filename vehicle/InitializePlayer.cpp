/*
 * Ties a component's active state to having a vehicle: Initialize activates its object,
 * Uninitialize clears the references and deactivates it.
 */
#include "vehicle/InitializePlayer.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/GameController.h"

namespace Velk {

GameController* InitializePlayer::GetGameController() { return GameController::Instance(); }

void InitializePlayer::Start() {
    // A vehicle handed over before Start must survive it, not be replaced by TargetVehicle.
    if (IsInitialized()) return;
    if (TargetVehicle) Initialize(TargetVehicle.Get());
    else GetGameObject().SetActive(false);
}

bool InitializePlayer::Initialize(VehicleController* vehicle) {
    // The bare flag is tested, so clean-up still runs when the old vehicle is gone.
    if (isInitialized_) Uninitialize();
    if (!vehicle) {
        platform::Log::Error("Error initialize player: Car is null");
        return false;
    }
    GetGameObject().SetActive(true);
    vehicle_ = vehicle;
    car_ = dynamic_cast<CarController*>(vehicle);
    isInitialized_ = true;
    return true;
}

void InitializePlayer::Uninitialize() {
    vehicle_.Reset();
    car_.Reset();
    isInitialized_ = false;
    GetGameObject().SetActive(false);
}

}  // namespace Velk
