#pragma once
// The car drivetrain: driver input to wheel torques, brakes and steer angles
// every physics step. Engine (RPM, torque curve, rev limiter, turbo, boost,
// speed limit, health), gearbox (automatic shifting, reverse by the brake
// pedal), brakes with ABS, traction control, hand brake, burnout, and steering
// with speed limit, counter-steer and yaw help for drifting.
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Routine.h"
#include "vehicle/ICarControl.h"
#include "vehicle/VehicleController.h"

namespace Velk {

class DamageableObject;
class TrailerController;

class CarController : public VehicleController {
public:
    struct EngineConfig {
        float MaxMotorTorque = 150.0f;
        // Torque factor over RPM in thousands.
        platform::AnimationCurve MotorTorqueFromRpmCurve;
        float MaxRPM = 7000.0f;
        float MinRPM = 700.0f;
        float RPMEngineToRPMWheelsFast = 15.0f;
        float RPMEngineToRPMWheelsSlow = 4.0f;
        // m/s; 0 = none.
        float SpeedLimit = 0.0f;
        float CutOffRPM = 6800.0f;
        float TargetCutOffRPM = 6400.0f;
        float CutOffTime = 0.1f;
        bool EnableTurbo = false;
        float TurboIncreaseSpeed = 3.0f;
        float TurboDecreaseSpeed = 10.0f;
        float TurboAdditionalTorque = 0.2f;
        bool EnableBoost = false;
        float BoostAmount = 2.0f;
        float BoostAdditionalPower = 1.0f;
        float ProbabilityBackfire = 0.2f;
        float RPMToNextGear = 6500.0f;
        float RPMToPrevGearDiff = 500.0f;
    };

    struct SteerConfig {
        float MaxSteerAngle = 25.0f;
        bool EnableSteerLimit = true;
        // Steering factor over speed (m/s).
        platform::AnimationCurve SteerLimitCurve;
        // Degrees per second over |VelocityAngle - steer angle|.
        platform::AnimationCurve SteerChangeSpeedToVelocity;
        platform::AnimationCurve SteerChangeSpeedFromVelocity;
        float MaxVelocityAngleForHelp = 120.0f;
        float MinSpeedForHelp = 1.5f;
        float HelpDriftIntensity = 0.8f;
        // Yaw help over the yaw rate (rad/s).
        platform::AnimationCurve HandBrakeAngularHelpCurve;
        platform::AnimationCurve DriftResistanceCurve;
        float MaxSpeedForMaxAngularHelp = 20.0f;
        float DriftLimitAngle = 0.0f;
        // Anti-lock brakes: 0 off, 1 holds each braked wheel just under its
        // tyre's peak slip (see AntiLockBrake); between, the tyre slides further.
        float ABS = 0.0f;
        float TCS = 0.0f;
    };

    struct GearboxConfig {
        float ChangeUpGearTime = 0.3f;
        float ChangeDownGearTime = 0.2f;
        bool AutomaticGearBox = true;
        std::vector<float> GearsRatio;
        float MainRatio = 1.0f;
        bool HasRGear = true;
        // Given positive.
        float ReversGearRatio = 1.0f;
    };

    // Set per car by its template.
    platform::LayerMask TrailerConnectorMask;
    platform::Ref<platform::Transform> TrailerConnectorPosition;
    platform::Ref<platform::Transform> SteerWheel;
    float SteerWheelMaxAngle = 0.0f;
    bool StartEngineInAwake = false;
    float StartEngineDellay = 0.5f;
    EngineConfig Engine;
    SteerConfig Steer;
    GearboxConfig Gearbox;
    platform::Ref<DamageableObject> EngineDamageableObject;

    // The driver; taken from the car's own object at creation when unset.
    platform::Ref<ICarControl> CarControl;
    // All driver input reads as neutral; engine and gearbox keep running.
    bool BlockControl = false;

    bool EngineIsOn() const { return engineIsOn_; }
    bool EngineBeenStartedOnce() const { return engineBeenStartedOnce_; }
    bool IsCranking() const { return startRoutine_.IsRunning(); }
    float EngineRPM() const { return engineRPM_; }
    float TargetRPM() const { return targetRPM_; }
    float EngineLoad() const { return engineLoad_; }
    float MaxRPM() const { return Engine.MaxRPM; }
    float MinRPM() const { return Engine.MinRPM; }
    float CurrentAcceleration() const { return currentAcceleration_; }
    float CurrentBrake() const { return currentBrake_; }
    float CurrentTurbo() const { return currentTurbo_; }
    float BoostAmount() const { return boostAmount_; }
    bool InBoost() const { return inBoost_; }
    float TCSMultiplayer() const { return tcsMultiplayer_; }
    // The anti-lock brake cut a wheel's brake in the last physics step.
    bool ABSIsActive() const { return absIsActive_; }
    bool InHandBrake() const;
    bool InCutOff() const { return inCutOff_; }
    float EngineHealth() const;
    float CurrentMotorTorque() const;
    int CurrentGear() const { return currentGear_; }
    void SetCurrentGear(int gear);
    int CurrentGearIndex() const { return currentGear_ + 1; }
    bool InChangeGear() const { return changeGearTimer_ > 0.0f; }
    float CurrentSteerAngle() const { return currentSteerAngle_; }
    // Torque per drive wheel at full throttle.
    float MaxMotorTorquePerWheel() const { return maxMotorTorque_; }
    // Reverse, neutral, then the forward gears, each times the final drive.
    const std::vector<float>& AllGearsRatio() const { return allGearsRatio_; }
    int ForwardGearCount() const { return static_cast<int>(Gearbox.GearsRatio.size()); }
    const std::vector<platform::Ref<Wheel>>& DriveWheels() const { return driveWheels_; }
    const std::vector<platform::Ref<Wheel>>& SteeringWheels() const { return steeringWheels_; }

    bool CanConnectTrailer = false;
    platform::Ref<TrailerController> NearestTrailer;
    platform::Ref<TrailerController> ConnectedTrailer;

    platform::Event<float> OnStartEngineAction;
    platform::Event<> OnStopEngineAction;
    platform::Event<> BackFireAction;
    platform::Event<int> OnChangeGearAction;
    platform::Event<> OnConnectTrailer;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void ResetVehicle() override;

    void StartEngine();
    void StopEngine();
    void NextGear();
    void PrevGear();
    void RecalculateEngineValues();
    void RecalculateSteeringValues();
    virtual void TryConnectDisconnectTrailer();
    void EnterInCar();
    void ExitFromCar();

    // Traction-control torque factor for a mean normalised drive-wheel slip.
    static float TcsFactor(float meanDriveSlipNormalized, float tcs);
    // Drive torque factor of a speed limit: 1 up to half the limit, 0 at the limit.
    static float SpeedLimitFactor(float speedLimit, float speed);

protected:
    // Derived cars set themselves up here, after the car's own set-up.
    virtual void AwakeCar() {}

    void EngineStep(float step);
    void TransmissionStep(float step);
    void BrakeStep();
    void SteeringStep(float step);
    void SteerWheelStep();

private:
    platform::Routine StartEngineRoutine();
    void Backfire();
    void BuildGearRatios();
    void AutomaticShift();
    float GearRatio(int gear) const;
    float HorizontalControl() const;
    void YawAssistance(float step, float horizontal);

    bool engineIsOn_ = false;
    bool engineBeenStartedOnce_ = false;
    platform::RoutineHandle startRoutine_;
    float engineRPM_ = 0.0f;
    float targetRPM_ = 0.0f;
    float engineLoad_ = 0.0f;
    float currentAcceleration_ = 0.0f;
    float currentBrake_ = 0.0f;
    float currentTurbo_ = 0.0f;
    float boostAmount_ = 0.0f;
    bool inBoost_ = false;
    float tcsMultiplayer_ = 1.0f;
    bool absIsActive_ = false;
    float maxMotorTorque_ = 0.0f;
    float cutOffTimer_ = 0.0f;
    bool inCutOff_ = false;
    int currentGear_ = 0;
    float changeGearTimer_ = 0.0f;
    float prevSteerAngle_ = 0.0f;
    float currentSteerAngle_ = 0.0f;
    float steerWheelStartXAngle_ = 0.0f;
    std::vector<float> allGearsRatio_;
    std::vector<platform::Ref<Wheel>> driveWheels_;
    std::vector<platform::Ref<Wheel>> steeringWheels_;
};

}  // namespace Velk
