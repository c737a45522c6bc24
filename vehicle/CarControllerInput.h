#pragma once
// The player's driver: keyboard, game controller, mouse and touch turned into
// the car's throttle, brake, steering, hand brake, boost and pitch, plus the
// action keys. On-screen controls and the slingshot drive it through setters.
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Vector2.h"
#include "platform/input/Input.h"
#include "vehicle/ICarControl.h"
#include "vehicle/InitializePlayer.h"

namespace Velk {

// Marks computer drivers that follow a path: the player's input, handed
// such a car, leaves the driver in charge.
class IPathFollowingDriver {
public:
    virtual ~IPathFollowingDriver() = default;
};

// Edges of a D-pad read as two axes: only a full deflection counts, and only
// the frame it leaves the centre.
struct DpadEdges {
    bool Up = false, Down = false, Left = false, Right = false;
    void Update(float x, float y);

private:
    int prevX_ = 0, prevY_ = 0;
};

class CarControllerInput : public InitializePlayer, public ICarControl {
public:
    // Per second; full left to full right in 0.2 s.
    float HorizontalChangeSpeed = 10.0f;
    bool RotateCameraWithMousePressed = false;
    bool UseBindingsFromInputManager = false;
    std::string HorizontalAxis = "Horizontal";
    std::string VerticalAxis = "Vertical";

    using Key = platform::KeyCode;
    Key PichUpKey = Key::Keypad8;
    Key PichDownKey = Key::Keypad2;
    Key NextGearKey = Key::LeftShift;
    Key PrevGearKey = Key::RightShift;
    Key SwitchLightsKey = Key::L;
    Key SwitchLeftTurnLightsKey = Key::Q;
    Key SwitchRightTurnLightsKey = Key::E;
    Key SwitchAlarmKey = Key::X;
    Key ConnectTrailerKey = Key::T;
    Key ResetCarKey = Key::R;
    Key RestoreCarKey = Key::F2;
    Key ChangeViewKey = Key::C;
    Key HandBrakeKey = Key::Space;
    Key BoostKey = Key::LeftAlt;
    Key EnterExitKey = Key::F;

    std::string SteerAxis = "Steer";
    std::string AccelerationAxis = "Acceleration";
    std::string BrakeReverseAxis = "BrakeReverse";
    std::string PitchAxis = "Pitch";
    std::string NextGearButton = "NextGear";
    std::string PrevGearButton = "PrevGear";
    std::string SwitchLightsButton = "SwitchLights";
    std::string SwitchLeftTurnLightsButton = "SwitchLeftTurnLights";
    std::string SwitchRightTurnLightsButton = "SwitchRightTurnLights";
    std::string SwitchAlarmButton = "SwitchAlarm";
    std::string ConnectTrailerButton = "ConnectTrailer";
    std::string ResetCarButton = "ResetCar";
    std::string RestoreCarButton = "RestoreCar";
    std::string ChangeViewButton = "ChangeView";
    std::string HandBrakeButton = "HandBrake";
    std::string BoostButton = "Boost";
    std::string EnterExitButton = "EnterExit";
    std::string DpadX = "DpadX";
    std::string DpadY = "DpadY";
    std::string MouseX = "Mouse X";
    std::string MouseY = "Mouse Y";

    // ICarControl.
    float Acceleration() const override { return acceleration_; }
    float BrakeReverse() const override { return brakeReverse_; }
    float Horizontal() const override { return horizontal_; }
    float Pitch() const override { return pitch_; }
    bool HandBrake() const override { return handBrake_; }
    bool Boost() const override { return boost_; }

    // Camera drag speed for the chase camera and whether the player drags it.
    platform::Vector2 ViewDelta = platform::Vector2::zero;
    bool ManualCameraRotation = false;
    platform::Event<> OnChangeViewAction;
    bool IsFirstPlayer = false;
    // False while the slingshot owns steering and brake.
    bool IsControlsActive = true;
    float SlingshotHorizontal = 0.0f;
    float SlingshotVertical = 0.0f;
    float TargetHorizontal() const { return targetHorizontal_; }
    // Set while the tilt or on-screen wheel steers: the keys and sticks then leave steering alone.
    bool SteerFromScreen = false;

    // On-screen controls and the slingshot.
    void SetSteer(float value);
    void SetAcceleration(float value);
    void SetBrakeReverse(float value);
    void SetPitch(float value);
    void SetHandBrake(bool value);
    void SetBoost(bool value) { boost_ = value; }
    void SetViewDelta(platform::Vector2 value) { ViewDelta = value; }
    void NextGear();
    void PrevGear();
    // The car's lamps; nothing for a car without a light controller.
    void SwitchLights();
    void SwitchLeftTurnSignal();
    void SwitchRightTurnSignal();
    void SwitchAlarm();
    void ConnectTrailer();
    void ResetCar();
    void RestoreCar();
    void ChangeView() { OnChangeViewAction.Invoke(); }
    void TryExitFromCar();

    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;
    void LateUpdate() override;

private:
    void SmoothSteering(float dt);
    void CameraDrag(float dt);
    void MouseDrag(float k, float dt);
    void TouchDrag(float k, float dt);
    void StoreDrag(platform::Vector2 position, float scale, float dt);
    void ReadKeys();
    void ReadKeyMode();
    void ReadBindingMode();
    void DevelopmentKeys();
    // Key mode reads the keys of the action table, binding mode its buttons.
    void TriggerActions(bool bindings);

    float acceleration_ = 0.0f, brakeReverse_ = 0.0f, horizontal_ = 0.0f, pitch_ = 0.0f;
    bool handBrake_ = false, boost_ = false;
    float targetHorizontal_ = 0.0f;
    int touchCount_ = 0;
    int rotateTouchId_ = -1;
    std::optional<platform::Vector2> prevPointer_;
    DpadEdges dpad_;
};

}  // namespace Velk
