#include "vehicle/fx/CarLighting.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/Extensions.h"
#include "vehicle/damage/LightObject.h"

namespace Velk {

template <typename F>
void CarLighting::ForChain(F f) {
    std::vector<const CarLighting*> seen;
    for (CarLighting* l = this; l && std::find(seen.begin(), seen.end(), l) == seen.end(); l = l->AdditionalLighting.Get()) {
        seen.push_back(l);
        f(*l);
    }
}

void CarLighting::Collect() {
    if (collected_) return;
    collected_ = true;
    for (LightObject* lamp : GetComponentsInChildren<LightObject>(true)) {
        switch (lamp->CarLightType) {
            case CarLightType::Main: MainLights.emplace_back(lamp); break;
            case CarLightType::Brake: BrakeLights.emplace_back(lamp); break;
            case CarLightType::TurnLeft: LeftTurnLights.emplace_back(lamp); break;
            case CarLightType::TurnRight: RightTurnLights.emplace_back(lamp); break;
            case CarLightType::Reverse: ReverseLights.emplace_back(lamp); break;
            case CarLightType::Alarm: break;
        }
    }
    for (auto* list : {&MainLights, &BrakeLights, &LeftTurnLights, &RightTurnLights, &ReverseLights})
        for (auto& l : *list)
            if (l) l->TryInitSoftSwitch();
}

void CarLighting::Start() {
    Collect();
    if (!car_) SetCar(GetComponent<CarController>());
}

void CarLighting::SetCar(CarController* car) {
    if (CarController* old = car_.Get()) {
        old->OnChangeGearAction.Unsubscribe(gearSubscription_);
        SetList(ReverseLights, CarLightType::Reverse, false);
    }
    gearSubscription_ = 0;
    car_ = car;
    if (car) gearSubscription_ = car->OnChangeGearAction.Subscribe(*this, [this](int gear) { OnChangeGear(gear); });
}

void CarLighting::Update() {
    const bool braking = car_ && car_->CurrentBrake() > 0.0f;
    if (braking != inBrake_) SetActiveBrake(braking);
}

void CarLighting::SetList(std::vector<platform::Ref<LightObject>>& list, CarLightType type, bool value) {
    for (auto& l : list)
        if (l) l->Switch(value, false);
    ActionExtentions::SafeInvoke(OnSetActiveLight, type, value);
}

void CarLighting::OnChangeGear(int gear) { SetActiveReverse(gear < 0); }

void CarLighting::SetActiveMainLights(bool value) {
    ForChain([&](CarLighting& l) { l.SetList(l.MainLights, CarLightType::Main, value); });
}

void CarLighting::SetActiveBrake(bool value) {
    inBrake_ = value;
    ForChain([&](CarLighting& l) { l.SetList(l.BrakeLights, CarLightType::Brake, value); });
}

void CarLighting::SetActiveReverse(bool value) {
    if (!car_ || !car_->EngineIsOn()) return;
    ForChain([&](CarLighting& l) { l.SetList(l.ReverseLights, CarLightType::Reverse, value); });
}

void CarLighting::SwitchMainLights() {
    Collect();
    if (MainLights.empty()) return;
    mainLightsIsOn_ = !mainLightsIsOn_;
    SetActiveMainLights(mainLightsIsOn_);
}

void CarLighting::TurnsEnable(TurnsStates state) {
    ForChain([&](CarLighting& l) {
        l.Collect();
        l.StopRoutine(l.blink_);
        for (auto& lamp : l.activeTurns_)
            if (lamp) lamp->Switch(false, false);
        l.activeTurns_.clear();
        if (state == l.turnsState_) {
            switch (state) {
                case TurnsStates::Left: ActionExtentions::SafeInvoke(l.OnSetActiveLight, CarLightType::TurnLeft, false); break;
                case TurnsStates::Right: ActionExtentions::SafeInvoke(l.OnSetActiveLight, CarLightType::TurnRight, false); break;
                case TurnsStates::Alarm: ActionExtentions::SafeInvoke(l.OnSetActiveLight, CarLightType::Alarm, false); break;
                case TurnsStates::Off: break;
            }
            l.turnsState_ = TurnsStates::Off;
        } else {
            l.turnsState_ = state;
            l.blink_ = l.StartRoutine(l.Blink());
        }
    });
}

platform::Routine CarLighting::Blink() {
    activeTurns_.clear();
    const bool left = turnsState_ == TurnsStates::Left || turnsState_ == TurnsStates::Alarm;
    const bool right = turnsState_ == TurnsStates::Right || turnsState_ == TurnsStates::Alarm;
    if (left) activeTurns_.insert(activeTurns_.end(), LeftTurnLights.begin(), LeftTurnLights.end());
    if (right) activeTurns_.insert(activeTurns_.end(), RightTurnLights.begin(), RightTurnLights.end());
    if (turnsState_ == TurnsStates::Left) ActionExtentions::SafeInvoke(OnSetActiveLight, CarLightType::TurnLeft, true);
    if (turnsState_ == TurnsStates::Right) ActionExtentions::SafeInvoke(OnSetActiveLight, CarLightType::TurnRight, true);
    if (turnsState_ == TurnsStates::Alarm) ActionExtentions::SafeInvoke(OnSetActiveLight, CarLightType::Alarm, true);
    if (turnsState_ == TurnsStates::Off) co_return;
    // A zero half period would spin without yielding time.
    const float half = std::max(TurnsSwitchHalfRepeatTime, 0.01f);
    while (true) {
        for (auto& l : activeTurns_)
            if (l) l->Switch(true, false);
        co_await platform::WaitForSeconds(half);
        for (auto& l : activeTurns_)
            if (l) l->Switch(false, false);
        co_await platform::WaitForSeconds(half);
    }
}

void CarLighting::SwithOffAllLights() {
    mainLightsIsOn_ = false;
    SetActiveMainLights(false);
    SetActiveBrake(false);
    ForChain([&](CarLighting& l) { l.SetList(l.ReverseLights, CarLightType::Reverse, false); });
    TurnsEnable(TurnsStates::Off);
}

void CarLighting::SetLights(CarLightType type, bool value) {
    switch (type) {
        case CarLightType::Main: SetActiveMainLights(value); break;
        case CarLightType::Brake: SetActiveBrake(value); break;
        case CarLightType::Reverse: SetActiveReverse(value); break;
        case CarLightType::TurnLeft: TurnsEnable(value ? TurnsStates::Left : TurnsStates::Off); break;
        case CarLightType::TurnRight: TurnsEnable(value ? TurnsStates::Right : TurnsStates::Off); break;
        case CarLightType::Alarm: TurnsEnable(value ? TurnsStates::Alarm : TurnsStates::Off); break;
    }
}

}  // namespace Velk
