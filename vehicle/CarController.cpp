#include "vehicle/CarController.h"

#include <cmath>
#include <limits>

#include "progress/SaveController.h"
#include "kit/Analytics.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"
#include "vehicle/PlayerController.h"
#include "vehicle/TrailerController.h"
#include "vehicle/Wheel.h"
#include "vehicle/damage/DamageableObject.h"

namespace Velk {

using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

namespace {
// The relative term is always smaller than |v| itself, so in effect just values within a few times
// the smallest normal float count as zero. A pedal at 0.001 does not.
bool ApproximatelyZero(float v) {
    return std::fabs(v) < std::fmax(0.000001f * std::fabs(v), 8.0f * std::numeric_limits<float>::min());
}
float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
}  // namespace

// With tcs 1, an average slip of 1 gives 4 - 2 - 1 = 1, full torque. Slip 1.25 gives 0.5, and from
// 1.5 on nothing is left.
float CarController::TcsFactor(float a, float tcs) { return Mathf::Clamp(4.0f - 2.0f * a - tcs, 0.0f, 1.0f); }

// Full torque up to half the limit, then a linear fall to 0 at the limit: with limit 40, a speed
// of 30 gives 0.5. A limit of 0 or less means none.
float CarController::SpeedLimitFactor(float speedLimit, float speed) {
    if (speedLimit <= 0.0f) return 1.0f;
    return Mathf::InverseLerp(speedLimit, speedLimit * 0.5f, speed);
}

void CarController::Awake() {
    VehicleController::Awake();
    if (!CarControl) CarControl = GetComponent<ICarControl>();
    BuildGearRatios();
    // The drive wheels are collected before RecalculateEngineValues, which divides the torque by
    // their number.
    driveWheels_.clear();
    for (const auto& w : Wheels)
        if (w && w->DriveWheel) driveWheels_.push_back(w);
    RecalculateEngineValues();
    // Starts at idle at once, without the start routine, its delay or its event.
    if (StartEngineInAwake) {
        engineIsOn_ = true;
        engineRPM_ = Engine.MinRPM;
        engineBeenStartedOnce_ = true;
    }
    RecalculateSteeringValues();
    if (SteerWheel) steerWheelStartXAngle_ = SteerWheel->LocalEulerAngles().x;
    AwakeCar();
}

// The index is gear + 1: reverse, neutral, then the forward gears. Reverse is stored negative, so
// its torque points backwards: ratio 3 with main ratio 4 gives -12.
void CarController::BuildGearRatios() {
    allGearsRatio_.clear();
    allGearsRatio_.push_back(-Gearbox.ReversGearRatio * Gearbox.MainRatio);
    allGearsRatio_.push_back(0.0f);
    for (float r : Gearbox.GearsRatio) allGearsRatio_.push_back(r * Gearbox.MainRatio);
}

float CarController::GearRatio(int gear) const {
    int index = gear + 1;
    // An unknown gear gets the neutral ratio 0, which callers check before dividing.
    if (index < 0 || index >= static_cast<int>(allGearsRatio_.size())) return 0.0f;
    return allGearsRatio_[static_cast<std::size_t>(index)];
}

void CarController::RecalculateEngineValues() {
    // A car without drive wheels has no torque to share out.
    maxMotorTorque_ = driveWheels_.empty() ? 0.0f : Engine.MaxMotorTorque / static_cast<float>(driveWheels_.size());
    boostAmount_ = Engine.BoostAmount;
}

void CarController::RecalculateSteeringValues() {
    steeringWheels_.clear();
    for (const auto& w : Wheels)
        if (w && w->IsSteeringWheel()) steeringWheels_.push_back(w);
}

void CarController::SetCurrentGear(int gear) {
    if (gear == currentGear_) return;
    // Stored before the event, so a listener that reads the gear sees the new one.
    currentGear_ = gear;
    ActionExtentions::SafeInvoke(OnChangeGearAction, gear);
}

bool CarController::InHandBrake() const { return CarControl && CarControl->HandBrake() && !BlockControl; }

float CarController::EngineHealth() const {
    return EngineDamageableObject ? EngineDamageableObject->HealthPercent() : 1.0f;
}

// Gives a multiplier for maxMotorTorque_, not a torque. The curve is indexed in thousands of revs,
// so 3000 rpm looks up 3, and turbo, boost, traction control and the speed limit each scale the
// result.
float CarController::CurrentMotorTorque() const {
    float t = Engine.MotorTorqueFromRpmCurve.Evaluate(engineRPM_ * 0.001f);
    t *= 1.0f + currentTurbo_ * Engine.TurboAdditionalTorque;
    t *= inBoost_ ? 1.0f + Engine.BoostAdditionalPower : 1.0f;
    if (Steer.TCS > 0.0f) t *= tcsMultiplayer_;
    return t * SpeedLimitFactor(Engine.SpeedLimit, CurrentSpeed());
}

float CarController::HorizontalControl() const {
    return CarControl && !BlockControl ? CarControl->Horizontal() : 0.0f;
}

void CarController::FixedUpdate() {
    VehicleController::FixedUpdate();
    const float step = platform::Time::FixedDeltaTime();
    EngineStep(step);
    TransmissionStep(step);
    BrakeStep();
    SteeringStep(step);
    SteerWheelStep();
}

void CarController::Backfire() {
    if (Engine.ProbabilityBackfire >= platform::Random::Value()) ActionExtentions::SafeInvoke(BackFireAction);
}

void CarController::EngineStep(float step) {
    // While cranking, the start routine owns engineRPM_, so this step leaves it alone. Otherwise
    // the engine is held at zero, a car never started is parked with brake 10, and more than half
    // throttle asks for a start.
    if (!engineIsOn_) {
        if (IsCranking()) return;
        currentAcceleration_ = 0.0f;
        engineRPM_ = 0.0f;
        currentTurbo_ = 0.0f;
        if (!engineBeenStartedOnce_) currentBrake_ = 10.0f;
        if (CarControl && CarControl->Acceleration() > 0.5f) StartEngine();
        return;
    }

    if (!CarControl || BlockControl) {
        currentAcceleration_ = 0.0f;
        currentBrake_ = 0.0f;
    } else if (IsLocalVehicle && Gearbox.AutomaticGearBox && currentGear_ < 0) {
        // In automatic reverse the pedals swap: the brake pedal drives backwards and the
        // accelerator slows the car.
        currentAcceleration_ = CarControl->BrakeReverse();
        currentBrake_ = CarControl->Acceleration();
    } else {
        currentAcceleration_ = CarControl->Acceleration();
        currentBrake_ = CarControl->BrakeReverse();
    }

    tcsMultiplayer_ = 1.0f;
    if (Steer.TCS > 0.0f && currentAcceleration_ > 0.1f) {
        float a = 0.0f;
        int n = 0;
        for (const auto& w : driveWheels_)
            if (w) {
                a += w->ForwardSlipNormalized;
                ++n;
            }
        tcsMultiplayer_ = TcsFactor(n > 0 ? a / static_cast<float>(n) : 0.0f, Steer.TCS);
    }

    currentAcceleration_ *= EngineHealth();

    // During cut-off the revs are drawn towards TargetCutOffRPM regardless of the wheels. When the
    // timer runs out they are set to it and normal tracking resumes in this same step.
    if (inCutOff_) {
        if (cutOffTimer_ > 0.0f) {
            cutOffTimer_ -= step;
            engineRPM_ = Mathf::LerpUnclamped(engineRPM_, Engine.TargetCutOffRPM,
                                              Mathf::Clamp01(Engine.RPMEngineToRPMWheelsFast * step));
        } else {
            inCutOff_ = false;
            engineRPM_ = Engine.TargetCutOffRPM;
        }
    }

    float w = 0.0f;
    int alive = 0;
    for (const auto& wheel : driveWheels_)
        if (wheel && wheel->Enabled()) {
            w += wheel->RPM();
            ++alive;
        }
    // Without an enabled drive wheel the idle speed stands in for the wheel speed, which avoids
    // dividing by zero.
    w = alive > 0 ? w / static_cast<float>(alive) : Engine.MinRPM;

    engineLoad_ = 0.0f;
    if (!inCutOff_) {
        float ratio = std::fabs(GearRatio(currentGear_));
        // When the wheels turn the way the gear drives, or the handbrake is on, the revs follow
        // them: 500 rpm at ratio 12 aims for 6000. In neutral or when rolling against the gear,
        // the target runs 1000 ahead at full throttle, so the engine revs up freely.
        float target;
        if (!Gearbox.HasRGear && currentGear_ == -1)
            target = 0.0f;
        else if (w * static_cast<float>(currentGear_) > 0.0f)
            target = std::fabs(w) * ratio;
        else if (InHandBrake())
            target = std::fabs(w) * ratio;
        else
            target = (engineRPM_ + 1000.0f) * currentAcceleration_;
        targetRPM_ = Mathf::Clamp(target, Engine.MinRPM, Engine.MaxRPM);
        float rate = std::fabs(currentAcceleration_) > 0.1f && engineRPM_ < targetRPM_ ? Engine.RPMEngineToRPMWheelsFast
                                                                                       : Engine.RPMEngineToRPMWheelsSlow;
        // Taken before the revs move, while the gap to the target still exists. A target 150 rpm
        // higher at full throttle gives 0.5, and gaps of 300 or more count as full load.
        engineLoad_ = Mathf::Clamp(targetRPM_ - engineRPM_, -300.0f, 300.0f) / 300.0f * currentAcceleration_;
        engineRPM_ += (targetRPM_ - engineRPM_) * Mathf::Clamp01(rate * step);
    }

    // Also tested during cut-off, so the timer is set again on each step that the revs are still
    // at or above CutOffRPM.
    if (engineRPM_ >= Engine.CutOffRPM) {
        Backfire();
        inCutOff_ = true;
        cutOffTimer_ = Engine.CutOffTime;
    }

    if (Engine.EnableTurbo) {
        float r = Engine.CutOffRPM > 0.0f ? Mathf::Clamp01(engineRPM_ / Engine.CutOffRPM) : 0.0f;
        // Pressure drops during a gear change or below 0.2 throttle. Otherwise it aims for the
        // share of CutOffRPM reached, and builds faster at higher revs.
        float target = InChangeGear() || currentAcceleration_ < 0.2f ? 0.0f : r;
        float speed = target > currentTurbo_ ? r * Engine.TurboIncreaseSpeed : Engine.TurboDecreaseSpeed;
        currentTurbo_ += (target - currentTurbo_) * Mathf::Clamp01(speed * step);
    }

    inBoost_ = Engine.EnableBoost && CarControl && CarControl->Boost() && boostAmount_ > 0.0f && !BlockControl;
    // The boost amount is counted in seconds of use, so 2 lasts two seconds.
    if (inBoost_) boostAmount_ = std::fmax(0.0f, boostAmount_ - step);
}

void CarController::TransmissionStep(float step) {
    // The zero is written to the wheels explicitly, so they do not keep the torque of an earlier
    // step.
    if (ApproximatelyZero(currentAcceleration_) || (!Gearbox.HasRGear && currentGear_ < 0)) {
        for (const auto& w : driveWheels_)
            if (w) w->SetMotorTorque(0.0f);
    } else {
        float ratio = GearRatio(currentGear_);
        // c is the wheel speed that matches the engine in this gear, and m is a margin worth 400
        // engine rpm. At 5000 rpm and ratio 10 they are 500 and 40, so a wheel gets full torque
        // below 540 rpm. At 594, k is 1.1 and the torque is multiplied by -0.1, which holds the
        // wheel back.
        float c = ratio != 0.0f ? engineRPM_ / ratio : 0.0f;
        float m = ratio != 0.0f ? std::fabs(400.0f / ratio) : 0.0f;
        float torque = InChangeGear() ? 0.0f : currentAcceleration_ * CurrentMotorTorque() * maxMotorTorque_ * ratio;
        for (const auto& w : driveWheels_) {
            if (!w) continue;
            float t = torque;
            float rpm = w->RPM();
            if (c != 0.0f && Sign(rpm) == Sign(c)) {
                float k = std::fabs(rpm) / (m + std::fabs(c));
                if (k >= 1.0f) t *= 1.0f - k;
            }
            w->SetMotorTorque(t);
        }
    }

    // Shifting comes after the torque is set, so a new gear first drives the wheels on the next
    // step.
    if (changeGearTimer_ > 0.0f) changeGearTimer_ -= step;
    if (changeGearTimer_ <= 0.0f && Gearbox.AutomaticGearBox && IsLocalVehicle) AutomaticShift();
}

void CarController::AutomaticShift() {
    bool grounded = false, slipping = false;
    float sum = 0.0f;
    for (const auto& w : driveWheels_) {
        if (!w) continue;
        grounded = grounded || w->IsGrounded();
        slipping = slipping || w->ForwardSlipNormalized > 0.9f;
        sum += w->RPM();
    }
    // Spinning or airborne wheels raise the revs without real speed, so they must not trigger an
    // upshift.
    if (grounded && !slipping && engineRPM_ > Engine.RPMToNextGear && currentGear_ >= 0 &&
        currentGear_ < ForwardGearCount()) {
        NextGear();
    } else if (currentGear_ > 0 && (currentGear_ != 1 || engineRPM_ + 10.0f <= Engine.MinRPM)) {
        // Predicts the revs one gear down: 3000 at ratio 8 becomes 4500 at ratio 12. With
        // RPMToNextGear 6000 and a difference of 1000 it shifts, since 5500 is below 6000, and the
        // gap keeps it from shifting straight up again. From first gear this is reached just near
        // idle and leads to neutral.
        float ratio = GearRatio(currentGear_);
        float after = ratio != 0.0f ? engineRPM_ / ratio * GearRatio(currentGear_ - 1) : 0.0f;
        if (Engine.RPMToNextGear > Engine.RPMToPrevGearDiff + after) PrevGear();
    }
    // The parking hold of a never-started engine is no pedal: it must not pick reverse.
    if (currentGear_ == 0 && engineIsOn_) {
        // Brake is tested first, so it wins over the accelerator when both are pressed in neutral.
        // In gear -1 the next engine step swaps the pedals, and the held brake pedal then drives.
        if (currentBrake_ > 0.0f) {
            SetCurrentGear(-1);
            return;
        }
        if (currentAcceleration_ > 0.0f) {
            SetCurrentGear(1);
            return;
        }
    }
    // Off the throttle, the car falls into neutral at a standstill, or in reverse once the wheels
    // no longer turn backwards. From there either direction can be picked again.
    if (ApproximatelyZero(currentAcceleration_) && (VehicleDirection() == 0 || (currentGear_ < 0 && sum >= 0.0f)))
        SetCurrentGear(0);
}

void CarController::NextGear() {
    if (InChangeGear() || currentGear_ >= ForwardGearCount()) return;
    SetCurrentGear(currentGear_ + 1);
    changeGearTimer_ = Gearbox.ChangeUpGearTime;
    Backfire();
}

void CarController::PrevGear() {
    if (InChangeGear() || currentGear_ <= -1) return;
    SetCurrentGear(currentGear_ - 1);
    changeGearTimer_ = Gearbox.ChangeDownGearTime;
}

void CarController::BrakeStep() {
    // The lamp shows what the anti-lock brake did in the last step.
    absIsActive_ = false;
    for (const auto& w : Wheels)
        if (w && w->AntiLockActive()) absIsActive_ = true;
    // The hand brake and a burnout lock wheels on purpose.
    float antiLock = Steer.ABS;
    if (InHandBrake()) {
        antiLock = 0.0f;
        for (const auto& w : Wheels)
            if (w) w->SetHandBrake(true);
    } else if (currentAcceleration_ > 0.0f && currentBrake_ > 0.0f && CurrentSpeed() < 5.0f) {
        antiLock = 0.0f;
        for (const auto& w : Wheels)
            if (w) w->SetBrakeTorque(w->DriveWheel ? 0.0f : currentBrake_);
    } else {
        for (const auto& w : Wheels)
            if (w) w->SetBrakeTorque(currentBrake_);
    }
    for (const auto& w : Wheels)
        if (w) w->SetAntiLock(antiLock);
}

// Builds a target angle from the driver's input and the drift assist, moves the wheels towards it
// at a limited rate, then adds damping. All angles are in degrees and the result stays within
// MaxSteerAngle.
void CarController::SteeringStep(float step) {
    const float maxAngle = Steer.MaxSteerAngle;
    const float angle = VelocityAngle();
    const float absAngle = std::fabs(angle);
    const float horizontal = HorizontalControl();
    bool help = absAngle > 0.001f && absAngle < Steer.MaxVelocityAngleForHelp && CurrentSpeed() > Steer.MinSpeedForHelp &&
                currentGear_ > 0;
    float assist = 0.0f;
    if (help) {
        bool steerGrounded = false;
        for (const auto& w : steeringWheels_)
            if (w && w->IsGrounded()) steerGrounded = true;
        if (steerGrounded) YawAssistance(step, horizontal);
        // Steers into the slide by a share of the angle between the car and its motion.
        assist = Mathf::Clamp(angle * Steer.HelpDriftIntensity, -maxAngle, maxAngle);
    } else if (CurrentSpeed() < Steer.MinSpeedForHelp && currentAcceleration_ > 0.0f && currentBrake_ > 0.0f) {
        if (auto* rb = RB()) {
            Vector3 av = rb->AngularVelocity();
            // With both pedals down at low speed, steering turns the body directly, since the
            // wheels have little speed to turn it with.
            av.y += step * Steer.HandBrakeAngularHelpCurve.Evaluate(std::fabs(av.y)) * horizontal * 5.0f;
            rb->SetAngularVelocity(av);
        }
    }

    // Follows how fast the slide angle changes: 9 degrees since the last step with MaxSteerAngle
    // 30 adds 3 degrees.
    float damping = VehicleDirection() == 1 ? (angle - PrevVelocityAngle()) * maxAngle / 90.0f : 0.0f;
    float limit = Steer.EnableSteerLimit && VehicleDirection() > 0 ? Steer.SteerLimitCurve.Evaluate(CurrentSpeed()) : 1.0f;
    float target = Mathf::Clamp(assist + limit * horizontal * maxAngle, -maxAngle, maxAngle);

    // True while the wheels are already turning towards the direction of travel: going from 5 to 3
    // with the angle at 1 counts. The rate then comes from the ToVelocity curve.
    bool towards = (currentSteerAngle_ < prevSteerAngle_ && currentSteerAngle_ > angle) ||
                   (currentSteerAngle_ > prevSteerAngle_ && currentSteerAngle_ < angle);
    const auto& curve = !help || towards ? Steer.SteerChangeSpeedToVelocity : Steer.SteerChangeSpeedFromVelocity;
    float rate = curve.Evaluate(std::fabs(angle - currentSteerAngle_));

    // Saved before the change, so the next step can tell which way the wheels moved.
    prevSteerAngle_ = currentSteerAngle_;
    currentSteerAngle_ = Mathf::MoveTowards(currentSteerAngle_, target, limit * rate * step);
    currentSteerAngle_ = Mathf::Clamp(damping + currentSteerAngle_, -maxAngle, maxAngle);
    for (const auto& w : steeringWheels_)
        if (w) w->SetSteerAngle(currentSteerAngle_);
}

// Adjusts the yaw rate in a slide: steering into the slide adds rotation, the handbrake adds more,
// and a drift limit damps it. Both additions scale with speed and with the time step.
void CarController::YawAssistance(float step, float h) {
    auto* rb = RB();
    if (!rb) return;
    const float angle = VelocityAngle();
    float k = Steer.MaxSpeedForMaxAngularHelp > 0.0f ? Mathf::Clamp01(CurrentSpeed() / Steer.MaxSpeedForMaxAngularHelp)
                                                     : 1.0f;
    Vector3 av = rb->AngularVelocity();
    float y = av.y;
    float d = 0.0f;
    // Acts when steering and slide angle do not have opposite signs, and fades in with the angle:
    // 30 degrees gives half, 60 or more the full amount.
    if (h * angle >= 0.0f && std::fabs(angle) < 150.0f)
        d = h * k * step * Steer.DriftResistanceCurve.Evaluate(angle < 0.0f ? y : -y) *
            Mathf::Clamp01(std::fabs(angle) / 60.0f);
    if (InHandBrake()) d += h * k * step * Steer.HandBrakeAngularHelpCurve.Evaluate(-std::fabs(y));
    if (Steer.DriftLimitAngle > 0.0f && -(angle * y) > 0.0f && !Wheels.empty()) {
        int grounded = 0;
        for (const auto& w : Wheels)
            if (w && w->IsGrounded()) ++grounded;
        float g = static_cast<float>(grounded) / static_cast<float>(Wheels.size());
        // With a limit of 40, slides up to 20 degrees are left alone, 30 aims for half the yaw
        // rate and 40 for none. Fewer grounded wheels weaken the pull: two of four at a 0.02 s
        // step move it a tenth of the way.
        float f = Mathf::InverseLerp(Steer.DriftLimitAngle, Steer.DriftLimitAngle * 0.5f, std::fabs(angle));
        y = Mathf::LerpUnclamped(y, y * f, Mathf::Clamp01(step * g * 10.0f));
    }
    rb->SetAngularVelocity({av.x, d + y, av.z});
}

void CarController::SteerWheelStep() {
    if (!SteerWheel) return;
    float share = Steer.MaxSteerAngle != 0.0f ? currentSteerAngle_ / Steer.MaxSteerAngle : 0.0f;
    // The starting tilt is applied again on each step, because setting the rotation replaces it.
    // Half of MaxSteerAngle turns the wheel by half of SteerWheelMaxAngle.
    SteerWheel->SetLocalRotation(Quaternion::AngleAxis(steerWheelStartXAngle_, Vector3::right) *
                                 Quaternion::AngleAxis(share * SteerWheelMaxAngle, Vector3::back));
}

// The cranking test keeps a held throttle, which asks again on each physics step, from starting a
// second routine.
void CarController::StartEngine() {
    if (IsCranking() || !Game::SaveController::IsKeyboardHelperAccepted()) return;
    startRoutine_ = StartRoutine(StartEngineRoutine());
}

platform::Routine CarController::StartEngineRoutine() {
    ActionExtentions::SafeInvoke(OnStartEngineAction, StartEngineDellay);
    float timer = 0.0f;
    engineRPM_ = 0.0f;
    while (timer < StartEngineDellay) {
        co_await platform::NextFrame();
        timer += platform::Time::DeltaTime();
        float b = StartEngineDellay > 0.0f ? Mathf::Clamp01(timer / StartEngineDellay) : 0.0f;
        // Squared so the revs rise slowly at first: halfway through the delay they are at a
        // quarter of idle.
        engineRPM_ = Engine.MinRPM * b * b;
    }
    engineRPM_ = Engine.MinRPM;
    // An engine at 0.3 health fails about seven starts in ten. A failed start still counts as the
    // first one, which ends the parking brake in EngineStep, and the throttle can then try again.
    bool fails = EngineDamageableObject && EngineDamageableObject->HealthPercent() < platform::Random::Value();
    if (!fails) engineIsOn_ = true;
    engineBeenStartedOnce_ = true;
    if (!GetComponent<IComputerDriver>()) RuvuveroderadUra::Analytics::SendGameplayStarted();
}

void CarController::StopEngine() {
    engineRPM_ = 0.0f;
    engineIsOn_ = false;
    ActionExtentions::SafeInvoke(OnStopEngineAction);
}

void CarController::ResetVehicle() {
    VehicleController::ResetVehicle();
    engineRPM_ = Engine.MinRPM;
    SetCurrentGear(0);
}

// Works as a toggle: a connected trailer is released first, otherwise the nearest one is attached.
// With neither, it returns before the event, so listeners hear of real changes only.
void CarController::TryConnectDisconnectTrailer() {
    if (ConnectedTrailer) {
        ConnectedTrailer->ConnectVehicle(nullptr);
        ConnectedTrailer = nullptr;
    } else if (NearestTrailer) {
        ConnectedTrailer = NearestTrailer;
        ConnectedTrailer->ConnectVehicle(this);
    } else {
        return;
    }
    ActionExtentions::SafeInvoke(OnConnectTrailer);
}

void CarController::OnTriggerEnter(platform::Collider& other) {
    if (!MaskExtentions::LayerInMask(TrailerConnectorMask, other.GetGameObject().Layer())) return;
    platform::Rigidbody* body = other.AttachedRigidbody();
    if (!body) return;
    // The trailer is looked up on the collider's rigid body, because the connector's own collider
    // may sit on a child object.
    if (auto* trailer = body->GetComponent<TrailerController>()) {
        CanConnectTrailer = true;
        NearestTrailer = trailer;
    }
}

void CarController::OnTriggerExit(platform::Collider& other) {
    if (!MaskExtentions::LayerInMask(TrailerConnectorMask, other.GetGameObject().Layer())) return;
    // While a trailer is connected its reference is kept, so leaving the trigger during towing
    // does not clear it.
    if (!other.AttachedRigidbody() || ConnectedTrailer) return;
    NearestTrailer = nullptr;
    CanConnectTrailer = false;
}

void CarController::EnterInCar() {
    auto* player = PlayerController::Instance();
    if (!player) {
        platform::Log::Error("PlayerController not found");
        return;
    }
    player->Initialize(this);
    // Permits leaving the car, which ExitFromCar on the player refuses otherwise.
    player->CanExitFromCar = true;
}

void CarController::ExitFromCar() {
    if (auto* player = PlayerController::Instance()) player->ExitFromCar();
}

}  // namespace Velk
