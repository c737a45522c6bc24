#include "vehicle/PlayerController.h"

#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/fx/VehicleSFX.h"

namespace Velk {

void PlayerController::Awake() { instance_ = this; }

void PlayerController::OnDestroy() {
    if (auto* v = Vehicle()) v->IsPlayerVehicle = false;
    // A newer player may have taken the slot already and must keep it.
    if (instance_.Get() == this) instance_.Reset();
}

bool PlayerController::Initialize(VehicleController* vehicle) {
    if (!InitializePlayer::Initialize(vehicle)) {
        Destroy(&GetGameObject());
        return false;
    }
    for (auto& component : InitializeObjects)
        if (component) component->Initialize(vehicle);
    vehicle->IsPlayerVehicle = true;
    if (NeedAddAudiolistinerToCar && Car())
        if (auto* sfx = vehicle->GetComponentInChildren<VehicleSFX>()) sfx->AddStudioListiner();
    return true;
}

void PlayerController::Uninitialize() {
    if (auto* car = Car()) {
        if (NeedAddAudiolistinerToCar)
            if (auto* sfx = car->GetComponentInChildren<VehicleSFX>()) sfx->RemoveStudioListiner();
        car->StopEngine();
    }
    if (auto* v = Vehicle()) v->IsPlayerVehicle = false;
    InitializePlayer::Uninitialize();
    for (auto& component : InitializeObjects)
        if (component) component->Uninitialize();
}

void PlayerController::EnterInCar(VehicleController* car) {
    Initialize(car);
    CanExitFromCar = true;
}

void PlayerController::ExitFromCar() {
    if (!CanExitFromCar) return;
    // Kept aside because Uninitialize clears the vehicle that listeners are told about.
    platform::Ref<VehicleController> left = Vehicle();
    Uninitialize();
    OnExitAction.Invoke(left.Get());
}

void PlayerController::SetWorldPos(const platform::Transform& t) {
    GetTransform().SetPositionAndRotation(t.Position(), t.Rotation());
}

}  // namespace Velk
