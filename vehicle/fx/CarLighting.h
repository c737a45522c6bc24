#pragma once
// A car's lamps by function: head lamps, brake lamps that follow the pedal,
// reverse lamps that follow the gear, indicators and hazard lights that
// blink, and every command passed on to a chained lighting (a trailer's).
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace Velk {

class CarController;
class LightObject;
enum class CarLightType;  // vehicle/damage/LightObject.h

class CarLighting : public platform::Behaviour {
public:
    enum class TurnsStates { Off = 0, Left = 1, Right = 2, Alarm = 3 };

    float TurnsSwitchHalfRepeatTime = 0.5f;
    std::vector<platform::Ref<LightObject>> MainLights, LeftTurnLights, RightTurnLights, BrakeLights, ReverseLights;
    // The next lighting in the chain (a trailer's), or none.
    platform::Ref<CarLighting> AdditionalLighting;
    platform::Event<CarLightType, bool> OnSetActiveLight;

    CarController* Car() const { return car_.Get(); }
    void SetCar(CarController* car);
    bool InBrake() const { return inBrake_; }
    bool MainLightsIsOn() const { return mainLightsIsOn_; }
    TurnsStates CurrentTurnsState() const { return turnsState_; }

    void Start() override;
    void Update() override;

    void SwitchMainLights();
    void TurnsEnable(TurnsStates state);
    void SwithOffAllLights();
    void SetLights(CarLightType type, bool value);
    void SetActiveMainLights(bool value);
    void SetActiveBrake(bool value);
    void SetActiveReverse(bool value);
    void OnChangeGear(int gear);

private:
    void Collect();
    void SetList(std::vector<platform::Ref<LightObject>>& list, CarLightType type, bool value);
    platform::Routine Blink();
    // Each link of the chain once, so a loop in it cannot run for ever.
    template <typename F>
    void ForChain(F f);

    bool collected_ = false;
    platform::Ref<CarController> car_;
    platform::SubscriptionId gearSubscription_ = 0;
    bool inBrake_ = false;
    bool mainLightsIsOn_ = false;
    TurnsStates turnsState_ = TurnsStates::Off;
    std::vector<platform::Ref<LightObject>> activeTurns_;
    platform::RoutineHandle blink_;
};

}  // namespace Velk
