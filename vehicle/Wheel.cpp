#include "vehicle/Wheel.h"

#include <cmath>

#include "progress/FlagController.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/VehicleController.h"
#include "vehicle/ground/GroundDetection.h"

namespace Velk {

using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

namespace {
bool NotApproximatelyZero(float v) {
    // The bound scales with the value itself, so in effect only zero and vanishingly small numbers
    // fail: 0.5 passes, 0 does not.
    return std::fabs(v) >= std::fmax(0.000001f * std::fabs(v), 8.0f * std::numeric_limits<float>::min());
}
}  // namespace

float Wheel::RPM() const { return collider_ ? collider_->Rpm() : 0.0f; }
float Wheel::Radius() const { return collider_ ? collider_->Radius() : 0.0f; }
bool Wheel::IsGrounded() const { return !IsDead() && collider_ && collider_->IsGrounded(); }
bool Wheel::IsSteeringWheel() const { return NotApproximatelyZero(SteerPercent); }
float Wheel::CurrentMaxSlip() const { return std::fmax(CurrentForwardSlip, CurrentSidewaysSlip); }
bool Wheel::HasForwardSlip() const {
    // Past the asymptote slip the tyre is fully sliding; FixedUpdate heats the wheel on this.
    return collider_ && CurrentForwardSlip > collider_->ForwardFriction().asymptoteSlip;
}
bool Wheel::HasSideSlip() const {
    return collider_ && CurrentSidewaysSlip > collider_->SidewaysFriction().asymptoteSlip;
}

GroundConfigPtr Wheel::DefaultGroundConfig() const { return GroundDetection::GetDefaultGroundConfig(); }

void Wheel::SetCurrentGroundConfig(GroundConfigPtr config) {
    if (config == currentGround_) return;
    currentGround_ = std::move(config);
    // The multiplier is sampled only when the surface changes. A null config keeps the previous
    // stiffness.
    if (currentGround_) groundStiffness_ = currentGround_->WheelStiffness * Game::FlagController::WheelsStiffnessMultiplier();
}

float Wheel::SidewaysStiffnessFactor(float forwardSlipNormalized) {
    // Grip stays full up to a normalized slip of 1, then falls: 1.5 gives 0.65, and 2 or more
    // gives the floor of 0.3. A spinning wheel therefore slides sideways more easily.
    float s = Mathf::Clamp(2.0f - forwardSlipNormalized, 0.0f, 1.0f);
    return 0.3f + 0.7f * s;
}

void Wheel::ApplySubsteps() {
    if (collider_) collider_->ConfigureVehicleSubsteps(SubstepSpeedThreshold, SubstepsBelow, SubstepsAbove);
}

float Wheel::SuspensionPosOf(Vector3 local) const {
    if (!collider_) return 0.0f;
    float cy = collider_->Center().y;
    // 0 is fully extended, 1 fully compressed. With the centre at 0 and a travel of 0.2, a local
    // height of -0.05 gives 0.75.
    return Mathf::InverseLerp(cy - collider_->SuspensionDistance(), cy, local.y);
}

void Wheel::ReadPose() {
    if (!collider_) return;
    collider_->GetWorldPose(Position, Rotation);
    LocalPosition = GetTransform().InverseTransformPoint(Position);
}

void Wheel::Awake() {
    vehicle_ = GetComponentInParent<VehicleController>(true);
    if (!vehicle_) {
        platform::Log::Error("[Wheel] Parents without CarController");
        // Returning here leaves the collider reference null, which turns the other methods'
        // collider work into no-ops until the component is gone.
        Destroy(this);
        return;
    }
    collider_ = GetComponent<platform::WheelCollider>();
    ApplySubsteps();
    LocalPositionOnAwake = GetTransform().LocalPosition();
    MoveableDO::Awake();
    if (WheelView) {
        for (auto* child : WheelView->Children()) {
            viewChilds_.emplace_back(child);
            // Kept index for index with viewChilds_; RestoreObject relies on the two lists
            // matching.
            initialChildRotations_.push_back(child->LocalRotation());
        }
        initialParent_ = WheelView->Parent();
    }
    SetCurrentGroundConfig(DefaultGroundConfig());
    resetSubscription_ = vehicle_->AfterResetVehicleAction.Subscribe(*this, [this] { OnResetAction(); });
    ReadPose();
    // Needs the pose just read. Both values start equal, so there is no false suspension movement
    // at the start.
    SuspensionPos = PrevSuspensionPos = SuspensionPosOf(LocalPosition);
}

void Wheel::SetMotorTorque(float motorTorque, bool forceSetTroque) {
    if ((DriveWheel || forceSetTroque) && collider_) collider_->SetMotorTorque(motorTorque);
}

void Wheel::SetSteerAngle(float steerAngle) {
    // SteerPercent scales the angle: 30 degrees at 0.5 turns this wheel by 15.
    if (IsSteeringWheel() && collider_) collider_->SetSteerAngle(SteerPercent * steerAngle);
}

// Takes a share of MaxBrakeTorque and only stores the target; FixedUpdate moves the collider
// towards it. SetHandBrake writes the same target, so the later call wins.
void Wheel::SetBrakeTorque(float brakeTorque) { currentBrakeTorque_ = MaxBrakeTorque * brakeTorque; }

void Wheel::SetHandBrake(bool handBrake) { currentBrakeTorque_ = handBrake && HandBrakeWheel ? MaxBrakeTorque : 0.0f; }

void Wheel::OnResetAction() {
    CurrentForwardSlip = 0.0f;
    CurrentSidewaysSlip = 0.0f;
    SlipNormalized = 0.0f;
    antiLock_.Reset();
    SetCurrentGroundConfig(DefaultGroundConfig());
}

void Wheel::FixedUpdate() {
    if (!collider_) return;
    const float step = platform::Time::FixedDeltaTime();
    ReadPose();
    float temperatureTarget = 0.0f;
    if (!collider_->GetGroundHit(hit_)) {
        CurrentForwardSlip = CurrentSidewaysSlip = 0.0f;
        ForwardSlipNormalized = SidewaysSlipNormalized = SlipNormalized = 0.0f;
        SetCurrentGroundConfig(DefaultGroundConfig());
        SuspensionPos = PrevSuspensionPos = SuspensionPosDiff = 0.0f;
    } else {
        CurrentForwardSlip = (CurrentForwardSlip + std::fabs(hit_.forwardSlip)) * 0.5f;
        CurrentSidewaysSlip = (CurrentSidewaysSlip + std::fabs(hit_.sidewaysSlip)) * 0.5f;
        HitPoint = hit_.point;
        float fx = collider_->ForwardFriction().extremumSlip;
        float sx = collider_->SidewaysFriction().extremumSlip;
        ForwardSlipNormalized = fx > 0.0f ? CurrentForwardSlip / fx : 0.0f;
        SidewaysSlipNormalized = sx > 0.0f ? CurrentSidewaysSlip / sx : 0.0f;
        SlipNormalized = std::fmax(ForwardSlipNormalized, SidewaysSlipNormalized);
        GroundConfigPtr surface;
        platform::Collider* touched = hit_.GetCollider();
        if (IGroundEntity* entity = touched ? GroundDetection::GetGroundEntity(&touched->GetGameObject()) : nullptr)
            surface = entity->GetGroundConfig(hit_.point);
        if (!surface) surface = DefaultGroundConfig();
        if (HasForwardSlip() || HasSideSlip()) temperatureTarget = 1.0f;
        SetCurrentGroundConfig(std::move(surface));
        PrevSuspensionPos = SuspensionPos;
        SuspensionPos = SuspensionPosOf(LocalPosition);
        SuspensionPosDiff = SuspensionPos - PrevSuspensionPos;
    }
    WheelTemperature = Mathf::MoveTowards(WheelTemperature, temperatureTarget, TemperatureChangeSpeed * step);

    auto forward = collider_->ForwardFriction();
    forward.stiffness = groundStiffness_;
    collider_->SetForwardFriction(forward);
    auto sideways = collider_->SidewaysFriction();
    sideways.stiffness = groundStiffness_ * SidewaysStiffnessFactor(ForwardSlipNormalized);
    collider_->SetSidewaysFriction(sideways);

    ApplyBrake(step);

    if (IsGrounded() && AntiRollWheel && AntiRollBar != 0.0f) {
        if (platform::Rigidbody* body = collider_->GetAttachedRigidbody()) {
            float f = (SuspensionPos - AntiRollWheel->SuspensionPos) * AntiRollBar * 3.0f;
            body->AddForceAtPosition(GetTransform().Up() * (f * body->Mass()), GetTransform().Position());
        }
    }
}

void Wheel::ApplyBrake(float step) {
    // Letting go is at once; building up takes its time.
    if (currentBrakeTorque_ <= buildingBrakeTorque_)
        buildingBrakeTorque_ = currentBrakeTorque_;
    else
        buildingBrakeTorque_ += (currentBrakeTorque_ - buildingBrakeTorque_) * Mathf::Clamp01(BrakeSpeed * step);

    AntiLockBrake::Reading reading;
    reading.grounded = IsGrounded() && hit_.force > 0.0f;
    if (reading.grounded) {
        const auto forward = collider_->ForwardFriction();
        reading.slip = hit_.forwardSlip;
        reading.peakSlip = forward.extremumSlip;
        reading.peakTorque = forward.extremumValue * forward.stiffness * hit_.force * collider_->Radius();
        if (platform::Rigidbody* body = collider_->GetAttachedRigidbody())
            reading.speed = Vector3::Dot(body->GetPointVelocity(hit_.point), hit_.forwardDir);
    }
    collider_->SetBrakeTorque(antiLock_.Limit(reading, buildingBrakeTorque_, antiLockStrength_, step));
    collider_->SetBrakeHeldUnderGrip(antiLockStrength_ > 0.0f);
}

float Wheel::AppliedBrakeTorque() const { return collider_ ? collider_->BrakeTorque() : 0.0f; }

void Wheel::UpdateVisual() {
    if (!collider_ || !WheelView || !vehicle_ || !vehicle_->VehicleIsVisible()) return;
    ReadPose();
    // Covers 30% of the remaining distance per call, which smooths the view between physics steps.
    Vector3 p = Vector3::Lerp(WheelView->LocalPosition(), LocalPosition, 0.3f);
    WheelView->SetLocalPosition(p);
    CurrentRotateAngle += collider_->Rpm() * platform::Time::DeltaTime() * 6.28f;
    // Wrapped so the angle does not grow without end and lose float precision.
    CurrentRotateAngle = Mathf::Repeat(CurrentRotateAngle, 360.0f);
    float camber;
    if (DependentSuspension && AntiRollWheel) {
        float partnerX = AntiRollWheel->GetTransform().LocalPosition().x;
        // Both wheels of an axle take the difference in the same sense, larger x minus smaller x,
        // so they tilt together. Positions 0.8 and 0.4 with a maximum of 10 tilt both by 2
        // degrees.
        if (partnerX <= GetTransform().LocalPosition().x)
            camber = MaxSuspensionWheelAngle * (SuspensionPos - AntiRollWheel->SuspensionPos) * 0.5f;
        else
            camber = MaxSuspensionWheelAngle * (AntiRollWheel->SuspensionPos - SuspensionPos) * 0.5f;
    } else {
        // Independent wheels stand straight at mid travel; the sign flips for negative x so the
        // two sides mirror each other.
        camber = (SuspensionPos - 0.5f) * MaxSuspensionWheelAngle;
        if (GetTransform().LocalPosition().x < 0.0f) camber = -camber;
    }
    Quaternion base = Quaternion::AngleAxis(camber, Vector3::forward) *
                      Quaternion::AngleAxis(collider_->SteerAngle(), Vector3::up);
    // Spin is applied innermost, so the axle it turns about is already steered and tilted. The hub
    // takes the same base without the spin.
    WheelView->SetLocalRotation(base * Quaternion::AngleAxis(CurrentRotateAngle, Vector3::right));
    if (WheelHub) {
        WheelHub->SetLocalPosition(p);
        WheelHub->SetLocalRotation(base);
    }
}

void Wheel::SetDamage(float damage) {
    // The clamped amount is used for the bend as well. Bends add up over hits: 25 damage of 100
    // health with a 20 degree maximum adds 5 degrees.
    float d = GetClampedDamage(damage);
    MoveableDO::SetDamage(d);
    // A wheel that started without health bends by the full angle per hit.
    float share = InitHealth() > 0.0f ? d / InitHealth() : 1.0f;
    Quaternion bend = Quaternion::AngleAxis(MaxVisualDamageAngle * share, Vector3::up);
    for (auto& child : viewChilds_)
        if (child) child->SetLocalRotation(bend * child->LocalRotation());
}

platform::Collider* Wheel::FindViewCollider() const {
    if (!WheelView) return nullptr;
    // Wheel colliders are skipped because only the view's own shape is wanted, switched on when
    // the wheel comes off and off again on repair.
    for (auto* c : WheelView->GetGameObject().GetComponentsInChildren<platform::Collider>(true))
        if (!dynamic_cast<platform::WheelCollider*>(c)) return c;
    return nullptr;
}

void Wheel::DoDeath() {
    MoveableDO::DoDeath();
    // The component is disabled below, so no later step would clear these values and readers would
    // see a dead wheel still slipping.
    CurrentForwardSlip = CurrentSidewaysSlip = SlipNormalized = 0.0f;
    ForwardSlipNormalized = SidewaysSlipNormalized = 0.0f;
    hit_ = platform::WheelHit{};
    SetEnabled(false);
    if (collider_) collider_->SetEnabled(false);
    if (WheelView) {
        // Detached with its world pose kept, before it gets a body, so the loose wheel moves
        // independently of the vehicle.
        WheelView->SetParent(nullptr, true);
        if (auto* c = FindViewCollider()) c->SetEnabled(true);
        auto& body = WheelView->GetGameObject().AddComponent<platform::Rigidbody>();
        body.SetMass(collider_ ? collider_->Mass() : 20.0f);
    }
}

void Wheel::RestoreObject() {
    MoveableDO::RestoreObject();
    for (std::size_t i = 0; i < viewChilds_.size(); ++i)
        if (viewChilds_[i]) viewChilds_[i]->SetLocalRotation(initialChildRotations_[i]);
    SetEnabled(true);
    if (collider_) collider_->SetEnabled(true);
    ApplySubsteps();
    if (WheelView) {
        // The world pose is kept here too, so the view first stays where it lay and UpdateVisual
        // then draws it back to its place.
        if (initialParent_) WheelView->SetParent(initialParent_.Get(), true);
        if (auto* c = FindViewCollider()) c->SetEnabled(false);
        // Removed at once and not at frame end, so the reattached view is not simulated as a
        // separate body.
        if (auto* body = WheelView->GetGameObject().GetComponent<platform::Rigidbody>())
            platform::Object::DestroyImmediate(body);
    }
}

}  // namespace Velk
