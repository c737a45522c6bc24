#include "vehicle/VehicleController.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"
#include "vehicle/Settings.h"
#include "vehicle/Wheel.h"

namespace Velk {

using platform::Quaternion;
using platform::Vector3;

void VehicleController::Awake() {
    rb_ = GetComponent<platform::Rigidbody>();
    if (rb_ && COM) rb_->SetCenterOfMass(COM->LocalPosition());
    auto& t = GetTransform();
    startPos_ = t.Position();
    startRot_ = t.Rotation();
    // Renderer bounds are aligned to the world axes, so the vehicle is turned to identity while
    // they are taken. At a 45 degree heading the box would come out too wide. The start rotation
    // must be put back afterwards.
    t.SetRotation(Quaternion::identity);
    ComputeBounds();
    CreateAiDetectionCollider();
    t.SetRotation(startRot_);
}

void VehicleController::ComputeBounds() {
    bool hasViews = false;
    for (const auto& v : BaseViews)
        if (v) hasViews = true;
    std::vector<platform::MeshRenderer*> renderers = GetComponentsInChildren<platform::MeshRenderer>();
    platform::Bounds box;
    platform::Renderer* largest = nullptr;
    float largestSize = -1.0f;
    bool first = true;
    for (auto* r : renderers) {
        if (!r->Enabled()) continue;
        platform::Bounds b = r->WorldBounds();
        if (first) {
            box = b;
            first = false;
        }
        box.Encapsulate(b);
        float s = b.Size().SqrMagnitude();
        // Only when the template names no usable view does the renderer with the largest box
        // diagonal stand in, giving VehicleIsVisible something to test.
        if (!hasViews && s > largestSize) {
            largest = r;
            largestSize = s;
        }
    }
    if (first) {
        // No renderer yet: a set-up error the game does not support; keep a unit box.
        platform::Log::Warning(platform::Format("[{0}] vehicle without mesh renderers", Name()));
        box = platform::Bounds(GetTransform().Position(), Vector3::one);
    }
    bounds_.center = GetTransform().InverseTransformPoint(box.center);
    bounds_.extents = box.extents;
    // The longest full edge: extents of 0.9, 0.7 and 2.2 give 4.4.
    size_ = std::fmax(2.0f * box.extents.x, std::fmax(2.0f * box.extents.y, 2.0f * box.extents.z));
    if (!hasViews && largest) BaseViews = {platform::Ref<platform::Renderer>(largest)};
}

void VehicleController::CreateAiDetectionCollider() {
    auto& go = platform::GameObject::Create(kAiDetectionColliderName, &GetTransform());
    go.GetTransform().SetLocalPosition(Vector3::zero);
    go.GetTransform().SetLocalRotation(Quaternion::identity);
    go.SetLayer(B::GameSettings().LayerForAiDetection);
    auto& box = go.AddComponent<platform::BoxCollider>();
    box.SetIsTrigger(true);
    // Extents are half sizes, while the collider takes full ones.
    box.SetSize(bounds_.extents * 2.0f);
    box.SetCenter(bounds_.center);
}

float VehicleController::VelocityAngleOf(Vector3 local) {
    Vector3 flat{local.x, 0.0f, local.z};
    // Compares squares, so 0.01 means 0.1 m/s; below that the direction would be noise.
    if (flat.SqrMagnitude() <= 0.01f) return 0.0f;
    return Vector3::SignedAngle(Vector3::forward, flat, Vector3::up);
}

int VehicleController::DirectionOf(float speed, float velocityAngle) {
    // Tested before the angle, so a vehicle creeping backwards at 0.5 m/s counts as standing.
    if (speed < 1.0f) return 0;
    return std::fabs(velocityAngle) < 90.0f ? 1 : -1;
}

int VehicleController::VehicleDirection() const { return DirectionOf(currentSpeed_, velocityAngle_); }

float VehicleController::SpeedInHour() const {
    return currentSpeed_ * (B::GameSettings().EnumMeasurementSystem == MeasurementSystem::Mile ? C::MPHMult
                                                                                             : C::KPHMult);
}

void VehicleController::Measure(Vector3 worldVelocity) {
    // Must run before the new angle is stored, or both angles would always be equal.
    prevVelocityAngle_ = velocityAngle_;
    currentSpeed_ = worldVelocity.Magnitude();
    velocityAngle_ = VelocityAngleOf(GetTransform().InverseTransformDirection(worldVelocity));
    vehicleIsGrounded_ = false;
    for (const auto& w : Wheels)
        if (w && w->IsGrounded()) {
            vehicleIsGrounded_ = true;
            break;
        }
}

// A kinematic car is being carried (back to a checkpoint, in a launcher's cradle):
// it is not driving, and the carry's speed is not the car's.
void VehicleController::FixedUpdate() { Measure(rb_ && !rb_->IsKinematic() ? rb_->Velocity() : Vector3::zero); }

bool VehicleController::VehicleIsVisible() {
    double now = platform::Time::GameTime();
    // A check at 10.0 s serves calls until 10.5 s. The flag forces a real check on the first call,
    // whatever the clock reads.
    if (visibleChecked_ && now - lastVisibleCheck_ < 0.5) return vehicleIsVisible_;
    vehicleIsVisible_ = false;
    for (const auto& v : BaseViews)
        if (v && v->IsVisible()) {
            vehicleIsVisible_ = true;
            break;
        }
    lastVisibleCheck_ = now;
    visibleChecked_ = true;
    return vehicleIsVisible_;
}

void VehicleController::OnCollisionEnter(const platform::Collision& collision) {
    ActionExtentions::SafeInvoke(CollisionAction, this, collision);
}

void VehicleController::OnCollisionStay(const platform::Collision& collision) {
    ActionExtentions::SafeInvoke(CollisionStayAction, this, collision);
}

void VehicleController::ResetVehicle() {
    // Listeners run here while the old pose and velocity still stand; those of the later event see
    // the new pose.
    ActionExtentions::SafeInvoke(BeforeResetVehicleAction);
    if (rb_) {
        rb_->SetVelocity(Vector3::zero);
        rb_->SetAngularVelocity(Vector3::zero);
    }
    auto& t = GetTransform();
    // Only the heading survives; pitch and roll are dropped, which turns an overturned vehicle
    // upright.
    float heading = t.Rotation().EulerAngles().y;
    t.SetPosition(t.Position() + Vector3::up * 2.0f);
    t.SetRotation(Quaternion::AngleAxis(heading, Vector3::up));
    ActionExtentions::SafeInvoke(AfterResetVehicleAction);
}

void VehicleController::RestoreVehicle() {
    // A restorer on the vehicle itself wins over one on a child. With neither, the error is logged
    // and nothing changes.
    auto* restorer = GetComponent<IVehicleRestorer>();
    if (!restorer) restorer = GetComponentInChildren<IVehicleRestorer>(true);
    if (!restorer) {
        platform::Log::Error("VehicleDamageController component not found");
        return;
    }
    restorer->RestoreCar();
}

}  // namespace Velk
