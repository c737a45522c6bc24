#pragma once
// The scene's player: handing it a vehicle makes that the player's vehicle and
// initialises the player-side components listed with it.
#include <vector>

#include "platform/core/Event.h"
#include "vehicle/InitializePlayer.h"

namespace Velk {

class PlayerController : public InitializePlayer {
public:
    // The last one created; null once it is destroyed.
    static PlayerController* Instance() { return instance_.Get(); }

    std::vector<platform::Ref<InitializePlayer>> InitializeObjects;
    // The player's car carries the audio listener.
    bool NeedAddAudiolistinerToCar = true;
    bool CanExitFromCar = false;
    platform::Event<VehicleController*> OnExitAction;

    void Awake() override;
    void OnDestroy() override;

    // A failed hand-over destroys the player's object.
    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;
    void EnterInCar(VehicleController* car);
    void ExitFromCar();
    void SetWorldPos(const platform::Transform& t);

private:
    static inline platform::Ref<PlayerController> instance_;
};

}  // namespace Velk
