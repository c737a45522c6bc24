#pragma once
// The three ways to drive on a touch screen, each a scheme object holding its
// own controls: buttons; tilt with pedal buttons; an on-screen steering
// wheel with pedal buttons. One is active at a time.
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

namespace platform {
class Transform;
}

namespace Velk {

class ButtonCustom;
class CarControllerInput;
class VehicleController;

class BaseControls : public platform::Behaviour {
public:
    platform::Ref<CarControllerInput> UserInput;
    virtual void Init(CarControllerInput* userInput);
    // The scheme's object (and its controls) shown or hidden.
    virtual void SetSchemeActive(bool active);

protected:
    // The pedals, hand brake and boost every scheme has.
    void WirePedals(ButtonCustom* acceleration, ButtonCustom* brake, ButtonCustom* handBrake, ButtonCustom* boost);
    // The player's vehicle through the input, or null.
    VehicleController* PlayerVehicle() const;
    bool wired_ = false;
};

class ButtonControls : public BaseControls {
public:
    platform::Ref<ButtonCustom> AccelerationBtn, BrakeReverseBtn, LeftSteerBtn, RightSteerBtn, HandBrakeBtn, BoostBtn;
    void Init(CarControllerInput* userInput) override;
    // Boost shows only for a car whose engine has it.
    void Update() override;
};

class AccelerometerControls : public BaseControls {
public:
    float DeadZone = 5.0f;                  // degrees
    float MaxAngle = 45.0f;                 // degrees
    float AccelerometerLerpSpeed = 500.0f;  // per second
    // A controller stick pushed further than this steers instead of the tilt.
    float ControllerStickDeadZone = 0.15f;
    platform::Ref<ButtonCustom> AccelerationBtn, BrakeReverseBtn, HandBrakeBtn, BoostBtn;

    void Init(CarControllerInput* userInput) override;
    void SetSchemeActive(bool active) override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    float HorizontalAxis() const { return horizontalAxis_; }

    // The steering the tilt asks for, -1..1: `accelerationX` in g (x 90 = degrees
    // of roll); with `relative` the car's drift angle (degrees) is added, so
    // holding the phone level follows the direction of travel.
    static float TargetSteer(float accelerationX, float deadZone, float maxAngle, bool relative, float velocityAngle);
    // One frame of smoothing towards the target.
    static float Smooth(float current, float target, float dt, float lerpSpeed);

private:
    float horizontalAxis_ = 0.0f;
};

// The on-screen wheel: turned by the finger nearest to it, it springs back
// to the centre (or to the drift angle) when let go.
class SteerWheelUI : public platform::Behaviour, public platform::IPointerDownHandler, public platform::IPointerUpHandler {
public:
    float MaxSteerWheelAngle = 180.0f;       // degrees
    float SteerWheelToDefaultSpeed = 360.0f; // degrees per second
    float HorizontalControl = 0.0f;          // -1..1, the output
    float CurrentSteerAngle = 0.0f;          // degrees, counter-clockwise positive
    bool WheelIsPressed = false;
    platform::Vector2 PrevTouchPos;
    platform::Ref<CarControllerInput> UserInput;

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(platform::PointerEventData& data) override;
    void OnPointerUp(platform::PointerEventData& data) override;

    // One frame of the wheel. `pointer` is the touch nearest the wheel (used
    // while pressed); `velocityAngle`/`free` as the car gives them.
    void Step(float dt, platform::Vector2 wheelCentre, platform::Vector2 pointer, float velocityAngle, bool free);
    // Signed angle in degrees from a to b, counter-clockwise positive; 0 for a zero vector.
    static float SignedAngle(platform::Vector2 a, platform::Vector2 b);

private:
    platform::Vector2 Centre() const;
};

class SteerWheelControls : public BaseControls {
public:
    platform::Ref<SteerWheelUI> SteerWheel;
    platform::Ref<ButtonCustom> AccelerationBtn, BrakeReverseBtn, HandBrakeBtn, BoostBtn;
    void Init(CarControllerInput* userInput) override;
    void SetSchemeActive(bool active) override;
    void Update() override;
};

// Whether the car's drift angle counts: it exists, rolls forward, faster than 1 m/s, no hand brake.
bool SteerFollowsTravel(const VehicleController* vehicle, bool handBrake);

}  // namespace Velk
