#include "vehicle/ui/MobileControls.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/CarController.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/InputHelper.h"
#include "vehicle/ui/ButtonCustom.h"

namespace Velk {

using platform::Mathf;
using platform::Vector2;

bool SteerFollowsTravel(const VehicleController* vehicle, bool handBrake) {
    return vehicle && !handBrake && vehicle->VehicleDirection() >= 0 && vehicle->CurrentSpeed() > 1.0f;
}

// ---------------------------------------------------------------- base

void BaseControls::Init(CarControllerInput* userInput) { UserInput = userInput; }

void BaseControls::SetSchemeActive(bool active) { GetGameObject().SetActive(active); }

VehicleController* BaseControls::PlayerVehicle() const {
    CarControllerInput* in = UserInput.Get();
    return in ? in->Vehicle() : nullptr;
}

void BaseControls::WirePedals(ButtonCustom* acceleration, ButtonCustom* brake, ButtonCustom* handBrake,
                              ButtonCustom* boost) {
    // Init may run again for a new input: the buttons keep one set of callbacks.
    if (wired_) return;
    wired_ = true;
    auto input = [this]() { return UserInput.Get(); };
    if (acceleration) {
        acceleration->OnPointerDownAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetAcceleration(1); });
        acceleration->OnPointerUpAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetAcceleration(0); });
    }
    if (brake) {
        brake->OnPointerDownAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetBrakeReverse(1); });
        brake->OnPointerUpAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetBrakeReverse(0); });
    }
    if (handBrake) {
        handBrake->OnPointerEnterAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetHandBrake(true); });
        handBrake->OnPointerExitAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetHandBrake(false); });
    }
    if (boost) {
        boost->OnPointerEnterAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetBoost(true); });
        boost->OnPointerExitAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetBoost(false); });
    }
}

// ------------------------------------------------------------- buttons

void ButtonControls::Init(CarControllerInput* userInput) {
    const bool first = !wired_;
    BaseControls::Init(userInput);
    WirePedals(AccelerationBtn.Get(), BrakeReverseBtn.Get(), HandBrakeBtn.Get(), BoostBtn.Get());
    if (!first) return;
    auto input = [this]() { return UserInput.Get(); };
    if (auto* left = LeftSteerBtn.Get()) {
        left->OnPointerEnterAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetSteer(-1); });
        left->OnPointerExitAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetSteer(0); });
    }
    if (auto* right = RightSteerBtn.Get()) {
        right->OnPointerEnterAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetSteer(1); });
        right->OnPointerExitAction.Subscribe(*this, [input] { if (auto* i = input()) i->SetSteer(0); });
    }
}

void ButtonControls::Update() {
    ButtonCustom* boost = BoostBtn.Get();
    if (!boost) return;
    const CarControllerInput* in = UserInput.Get();
    const CarController* car = in ? in->Car() : nullptr;
    // Until the player has a car the button stays as it is.
    if (car) {
        const bool show = car->Engine.EnableBoost;
        if (boost->GetGameObject().ActiveSelf() != show) boost->GetGameObject().SetActive(show);
    }
}

// ---------------------------------------------------------------- tilt

float AccelerometerControls::TargetSteer(float accelerationX, float deadZone, float maxAngle, bool relative,
                                         float velocityAngle) {
    float a = accelerationX * 90.0f;
    float b = 0.0f;
    if (std::fabs(a) > deadZone) {
        a = Mathf::MoveTowards(a, 0.0f, deadZone);
        // A zero or negative maximum would divide by nothing: any tilt past the dead zone is full.
        a = maxAngle > 0.0f ? a / maxAngle : (a > 0.0f ? 1.0f : -1.0f);
        b = Mathf::Clamp(a, -1.0f, 1.0f) * 90.0f;
    }
    if (relative && std::isfinite(velocityAngle)) b += velocityAngle;
    if (!std::isfinite(b)) b = 0.0f;
    return Mathf::Clamp(b, -90.0f, 90.0f) / 90.0f;
}

float AccelerometerControls::Smooth(float current, float target, float dt, float lerpSpeed) {
    return Mathf::Lerp(current, target, Mathf::Clamp(dt * lerpSpeed, 0.0f, 1.0f));
}

void AccelerometerControls::Init(CarControllerInput* userInput) {
    BaseControls::Init(userInput);
    WirePedals(AccelerationBtn.Get(), BrakeReverseBtn.Get(), HandBrakeBtn.Get(), BoostBtn.Get());
}

void AccelerometerControls::SetSchemeActive(bool active) {
    BaseControls::SetSchemeActive(active);
    if (active) InputHelper::EnableAccelerometer();
    else InputHelper::DisableAccelerometer();
    if (CarControllerInput* in = UserInput.Get()) in->SteerFromScreen = active;
}

void AccelerometerControls::OnApplicationFocus(bool focused) {
    if (focused && IsActiveAndEnabled()) InputHelper::EnableAccelerometer();
}

void AccelerometerControls::Update() {
    CarControllerInput* in = UserInput.Get();
    if (!in) return;
    // A game controller in the player's hands wins over the tilt while its stick is pushed.
    if (const auto* system = platform::InputSystem::Current(); system && system->controllersConnected > 0) {
        const float stick = system->ControllerAxisValue(0);
        if (std::fabs(stick) > ControllerStickDeadZone) {
            horizontalAxis_ = stick;
            in->SetSteer(stick);
            return;
        }
    }
    const VehicleController* v = in->Vehicle();
    const float target = TargetSteer(platform::Input::Acceleration().x, DeadZone, MaxAngle,
                                     SteerFollowsTravel(v, in->HandBrake()), v ? v->VelocityAngle() : 0.0f);
    horizontalAxis_ = Smooth(horizontalAxis_, target, platform::Time::DeltaTime(), AccelerometerLerpSpeed);
    in->SetSteer(horizontalAxis_);
}

// --------------------------------------------------------------- wheel

float SteerWheelUI::SignedAngle(Vector2 a, Vector2 b) {
    if (a.Magnitude() * b.Magnitude() < 1e-15f) return 0.0f;
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * Mathf::Rad2Deg;
}

Vector2 SteerWheelUI::Centre() const {
    if (const auto* rt = GetComponent<platform::RectTransform>()) return rt->ScreenRect().Center();
    return Vector2::zero;
}

void SteerWheelUI::Step(float dt, Vector2 wheelCentre, Vector2 pointer, float velocityAngle, bool free) {
    const float v = velocityAngle / 90.0f;
    const float maxAngle = MaxSteerWheelAngle > 0.0f ? MaxSteerWheelAngle : 1.0f;
    if (!WheelIsPressed) {
        CurrentSteerAngle =
            Mathf::MoveTowards(CurrentSteerAngle, (free ? 0.0f : v) * maxAngle, SteerWheelToDefaultSpeed * dt);
    } else {
        const Vector2 d = wheelCentre - pointer;
        CurrentSteerAngle = Mathf::Clamp(CurrentSteerAngle + SignedAngle(PrevTouchPos, d), -maxAngle, maxAngle);
        PrevTouchPos = d;
    }
    HorizontalControl = Mathf::Clamp(-CurrentSteerAngle / maxAngle + (free ? 0.0f : v), -1.0f, 1.0f);
    GetTransform().SetLocalRotation(platform::Quaternion::Euler(0, 0, CurrentSteerAngle));
}

void SteerWheelUI::Update() {
    const CarControllerInput* in = UserInput.Get();
    const VehicleController* v = in ? in->Vehicle() : nullptr;
    const bool free = !SteerFollowsTravel(v, false);
    const Vector2 centre = Centre();
    Step(platform::Time::DeltaTime(), centre, InputHelper::GetNearestTouchPosition(centre),
         v ? v->VelocityAngle() : 0.0f, free);
}

void SteerWheelUI::OnDisable() { WheelIsPressed = false; }

void SteerWheelUI::OnPointerDown(platform::PointerEventData& data) {
    WheelIsPressed = true;
    PrevTouchPos = Centre() - data.position;
}

void SteerWheelUI::OnPointerUp(platform::PointerEventData&) { WheelIsPressed = false; }

void SteerWheelControls::Init(CarControllerInput* userInput) {
    BaseControls::Init(userInput);
    if (SteerWheel) SteerWheel->UserInput = userInput;
    WirePedals(AccelerationBtn.Get(), BrakeReverseBtn.Get(), HandBrakeBtn.Get(), BoostBtn.Get());
}

void SteerWheelControls::SetSchemeActive(bool active) {
    BaseControls::SetSchemeActive(active);
    if (CarControllerInput* in = UserInput.Get()) in->SteerFromScreen = active;
}

void SteerWheelControls::Update() {
    if (CarControllerInput* in = UserInput.Get(); in && SteerWheel) in->SetSteer(SteerWheel->HorizontalControl);
}

}  // namespace Velk
