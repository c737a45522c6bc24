#include "vehicle/CarControllerInput.h"

#include "vehicle/fx/CarLighting.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "vehicle/CarController.h"
#include "vehicle/GameController.h"
#include "vehicle/InputHelper.h"
#include "vehicle/PlayerController.h"
#include "vehicle/Settings.h"

namespace Velk {

using platform::Input;
using platform::KeyCode;
using platform::Mathf;
using platform::Vector2;

// Edges are true for one call only, and only when the axis was at 0 in the call before. With x
// going 0.9, 1.0, 1.0 the truncated values are 0, 1, 1, so Right is true just in the second call.
// A jump straight from -1 to 1 gives no edge.
void DpadEdges::Update(float x, float y) {
    // Truncation: a half-pressed stick is no D-pad press.
    int ix = static_cast<int>(Mathf::Clamp(x, -1.0f, 1.0f));
    int iy = static_cast<int>(Mathf::Clamp(y, -1.0f, 1.0f));
    Up = iy > 0 && prevY_ == 0;
    Down = iy < 0 && prevY_ == 0;
    Right = ix > 0 && prevX_ == 0;
    Left = ix < 0 && prevX_ == 0;
    prevX_ = ix;
    prevY_ = iy;
}

// Sets the target only; SmoothSteering moves the real steering value towards it.
void CarControllerInput::SetSteer(float value) {
    if (IsControlsActive) targetHorizontal_ = value;
    else SlingshotHorizontal = value;
}

// Throttle has no slingshot counterpart, so it is ignored while the controls are inactive.
void CarControllerInput::SetAcceleration(float value) {
    if (IsControlsActive) acceleration_ = value;
}

void CarControllerInput::SetBrakeReverse(float value) {
    if (IsControlsActive) brakeReverse_ = value;
    else SlingshotVertical = value;
}

void CarControllerInput::SetPitch(float value) {
    if (IsControlsActive) pitch_ = value;
}

void CarControllerInput::SetHandBrake(bool value) {
    if (IsControlsActive) handBrake_ = value;
}

void CarControllerInput::NextGear() {
    if (auto* car = Car()) car->NextGear();
}

void CarControllerInput::PrevGear() {
    if (auto* car = Car()) car->PrevGear();
}

void CarControllerInput::ConnectTrailer() {
    if (auto* car = Car()) car->TryConnectDisconnectTrailer();
}

void CarControllerInput::ResetCar() {
    if (auto* v = Vehicle()) v->ResetVehicle();
}

void CarControllerInput::RestoreCar() {
    if (auto* v = Vehicle()) v->RestoreVehicle();
}

void CarControllerInput::TryExitFromCar() {
    auto* player = GetComponentInParent<PlayerController>(true);
    if (player && player->CanExitFromCar) player->ExitFromCar();
}

// The base class must succeed first; on failure the car's driver is left untouched.
bool CarControllerInput::Initialize(VehicleController* vehicle) {
    InitializePlayer::Initialize(vehicle);
    if (!IsInitialized()) return false;
    IsFirstPlayer = true;
    if (auto* car = Car()) {
        // A path-following computer driver keeps its car.
        ICarControl* own = car->GetComponent<ICarControl>();
        // The cast gives null for a car without a driver component too, so such a car also takes
        // this input.
        if (!dynamic_cast<IPathFollowingDriver*>(own)) car->CarControl = static_cast<ICarControl*>(this);
    }
    return IsInitialized();
}

// Releases the car only if this object is still its driver, so a driver assigned since then stays.
// This comes before the base call because it needs Car() to still return the car.
void CarControllerInput::Uninitialize() {
    if (auto* car = Car(); car && car->CarControl.Get() == static_cast<ICarControl*>(this)) car->CarControl.Reset();
    InitializePlayer::Uninitialize();
}

void CarControllerInput::LateUpdate() {
    const float dt = platform::Time::DeltaTime();
    SmoothSteering(dt);
    CameraDrag(dt);
    ReadKeys();
}

// Linear and without overshoot: at a HorizontalChangeSpeed of 5 and a frame of 0.02 s the steering
// moves by at most 0.1, so centre to full lock takes ten frames.
void CarControllerInput::SmoothSteering(float dt) {
    horizontal_ = Mathf::MoveTowards(horizontal_, targetHorizontal_, HorizontalChangeSpeed * dt);
}

// An empty prevPointer_ marks the start of a drag: the first sample then gives a zero delta
// instead of a jump from an old position. Dividing by dt makes ViewDelta a speed, independent of
// the frame rate.
void CarControllerInput::StoreDrag(Vector2 position, float scale, float dt) {
    if (!prevPointer_) prevPointer_ = position;
    // Paused frames have no length: a drag then has no speed (and no division by zero).
    ViewDelta = dt > 0.0f ? (position - *prevPointer_) * (scale / dt) : Vector2::zero;
    prevPointer_ = position;
}

void CarControllerInput::MouseDrag(float k, float dt) {
    StoreDrag(Input::MousePosition(), k, dt);
    bool held = Input::GetMouseButton(0);
    ManualCameraRotation = RotateCameraWithMousePressed ? held : ViewDelta.SqrMagnitude() > 0.05f;
    // Forgetting the position on release keeps the next press from counting the distance moved in
    // between.
    if (!held) prevPointer_.reset();
}

void CarControllerInput::TouchDrag(float k, float dt) {
    const int count = Input::TouchCount();
    auto startOnFreeTouch = [&](bool onlyBegun) {
        for (int i = 0; i < count; ++i) {
            platform::Touch t = Input::GetTouch(i);
            if (onlyBegun && t.phase != platform::TouchPhase::Began) continue;
            if (onlyBegun) rotateTouchId_ = t.fingerId;
            if (!InputHelper::IsOverUI(t.position)) {
                rotateTouchId_ = t.fingerId;
                ManualCameraRotation = true;
                return;
            }
            // A new finger on the controls is no drag; after a lift, look past them for a free finger.
            if (onlyBegun) return;
        }
    };
    if (count != touchCount_) {
        if (count > touchCount_ && !ManualCameraRotation) {
            startOnFreeTouch(true);
        } else if (count < touchCount_ && ManualCameraRotation) {
            rotateTouchId_ = -1;
            ManualCameraRotation = false;
            prevPointer_.reset();
            startOnFreeTouch(false);
        }
        touchCount_ = count;
    }
    for (int i = 0; i < count; ++i) {
        platform::Touch t = Input::GetTouch(i);
        if (t.fingerId != rotateTouchId_) continue;
        StoreDrag(t.position, 3.0f * k, dt);
        return;
    }
    rotateTouchId_ = -1;
    prevPointer_.reset();
}

void CarControllerInput::CameraDrag(float dt) {
    // Scaling by the short side keeps the drag feel alike across resolutions and orientations; the
    // floor of 1 avoids a division by zero. With a short side of 1080, 72 pixels in 0.02 s give 72
    // * 1.5 / 1080 / 0.02 = 5.
    const int shortSide = std::max(1, std::min(platform::Screen::Width(), platform::Screen::Height()));
    const float k = 1.5f / static_cast<float>(shortSide);
    if (GameSettings::IsMobilePlatform()) TouchDrag(k, dt);
    else MouseDrag(k, dt);
}

void CarControllerInput::DevelopmentKeys() {
    GameController* game = GameController::Instance();
    if (!game) return;
    if (Input::GetKeyDown(KeyCode::F3)) game->RestartScene();
    if (Input::GetKeyDown(KeyCode::N)) game->SetNextCar();
    if (Input::GetKeyDown(KeyCode::Equals)) game->ChangeTimeScale(0.1f);
    if (Input::GetKeyDown(KeyCode::Minus)) game->ChangeTimeScale(-0.1f);
}

void CarControllerInput::ReadKeys() {
    // Comes before the touch check below, so these keys work even while the screen is touched.
    // Without that early return, idle axes would overwrite what the setters stored.
    DevelopmentKeys();
    // On a phone the on-screen controls own the input while touched.
    if (GameSettings::IsMobilePlatform() && (Input::TouchCount() > 0 || Input::GetMouseButton(0))) return;
    if (UseBindingsFromInputManager) ReadBindingMode();
    else ReadKeyMode();
}

void CarControllerInput::ReadKeyMode() {
    const float v = Input::GetAxis(VerticalAxis);
    const float h = Input::GetAxis(HorizontalAxis);
    if (IsControlsActive) {
        if (!SteerFromScreen) targetHorizontal_ = h;
        acceleration_ = Mathf::Clamp(v, 0.0f, 1.0f);
        brakeReverse_ = -Mathf::Clamp(v, -1.0f, 0.0f);
        handBrake_ = Input::GetKey(HandBrakeKey);
        pitch_ = Input::GetKey(PichUpKey) ? 1.0f : (Input::GetKey(PichDownKey) ? -1.0f : 0.0f);
    } else {
        SlingshotHorizontal = h;
        SlingshotVertical = -Mathf::Clamp(v, -1.0f, 0.0f);
    }
    boost_ = Input::GetKey(BoostKey);
    TriggerActions(false);
}

void CarControllerInput::ReadBindingMode() {
    dpad_.Update(Input::GetAxisRaw(DpadX), Input::GetAxisRaw(DpadY));
    const float steer = Input::GetAxis(SteerAxis);
    const float brake = Input::GetAxis(BrakeReverseAxis);
    if (IsControlsActive) {
        if (!SteerFromScreen) targetHorizontal_ = steer;
        acceleration_ = Input::GetAxis(AccelerationAxis);
        brakeReverse_ = brake;
        handBrake_ = Input::GetButton(HandBrakeButton);
        pitch_ = Input::GetAxis(PitchAxis);
    } else {
        SlingshotHorizontal = steer;
        SlingshotVertical = brake;
    }
    boost_ = Input::GetButton(BoostButton);
    TriggerActions(true);
    if (dpad_.Left) SwitchLeftTurnSignal();
    if (dpad_.Right) SwitchRightTurnSignal();
    if (dpad_.Down) SwitchAlarm();
    if (dpad_.Up) ConnectTrailer();
}

void CarControllerInput::TriggerActions(bool bindings) {
    struct Action {
        KeyCode CarControllerInput::*key;
        std::string CarControllerInput::*button;
        void (CarControllerInput::*run)();
    };
    static const Action actions[] = {
        {&CarControllerInput::NextGearKey, &CarControllerInput::NextGearButton, &CarControllerInput::NextGear},
        {&CarControllerInput::PrevGearKey, &CarControllerInput::PrevGearButton, &CarControllerInput::PrevGear},
        {&CarControllerInput::SwitchLightsKey, &CarControllerInput::SwitchLightsButton, &CarControllerInput::SwitchLights},
        {&CarControllerInput::SwitchLeftTurnLightsKey, &CarControllerInput::SwitchLeftTurnLightsButton,
         &CarControllerInput::SwitchLeftTurnSignal},
        {&CarControllerInput::SwitchRightTurnLightsKey, &CarControllerInput::SwitchRightTurnLightsButton,
         &CarControllerInput::SwitchRightTurnSignal},
        {&CarControllerInput::SwitchAlarmKey, &CarControllerInput::SwitchAlarmButton, &CarControllerInput::SwitchAlarm},
        {&CarControllerInput::ConnectTrailerKey, &CarControllerInput::ConnectTrailerButton,
         &CarControllerInput::ConnectTrailer},
        {&CarControllerInput::ResetCarKey, &CarControllerInput::ResetCarButton, &CarControllerInput::ResetCar},
        {&CarControllerInput::RestoreCarKey, &CarControllerInput::RestoreCarButton, &CarControllerInput::RestoreCar},
        {&CarControllerInput::ChangeViewKey, &CarControllerInput::ChangeViewButton, &CarControllerInput::ChangeView},
        {&CarControllerInput::EnterExitKey, &CarControllerInput::EnterExitButton, &CarControllerInput::TryExitFromCar},
    };
    for (const auto& a : actions) {
        // An empty button name or KeyCode::None leaves the action unbound.
        if (bindings ? (this->*a.button).empty() : this->*a.key == KeyCode::None) continue;
        bool pressed = bindings ? Input::GetButtonDown(this->*a.button) : Input::GetKeyDown(this->*a.key);
        if (pressed) (this->*a.run)();
    }
}

}  // namespace Velk

namespace Velk {

namespace {
CarLighting* LightingOf(CarController* car) { return car ? car->GetComponent<CarLighting>() : nullptr; }
}  // namespace

void CarControllerInput::SwitchLights() {
    if (auto* l = LightingOf(Car())) l->SwitchMainLights();
}
void CarControllerInput::SwitchLeftTurnSignal() {
    if (auto* l = LightingOf(Car())) l->TurnsEnable(CarLighting::TurnsStates::Left);
}
void CarControllerInput::SwitchRightTurnSignal() {
    if (auto* l = LightingOf(Car())) l->TurnsEnable(CarLighting::TurnsStates::Right);
}
void CarControllerInput::SwitchAlarm() {
    if (auto* l = LightingOf(Car())) l->TurnsEnable(CarLighting::TurnsStates::Alarm);
}

}  // namespace Velk
