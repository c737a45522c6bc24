#include "vehicle/damage/DetachableObject.h"

#include <cmath>
#include <limits>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"
#include "vehicle/MathExtentions.h"
#include "vehicle/SceneExtensions.h"
#include "vehicle/VehicleController.h"
#include "vehicle/damage/DamageableObject.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Velk {

using platform::Vector3;

void DetachableObject::Start() { Init(); }

// SetDamageForce, SetAsLoose and RestoreObject call this before they move anything, as the pose,
// parent and collider states must be those of the mounted part; the guard keeps later calls from
// recording a displaced one.
void DetachableObject::Init() {
    if (inited_) return;
    inited_ = true;
    auto& tr = GetTransform();
    destroyableChilds_.clear();
    for (auto* d : GetComponentsInChildren<DamageableObject>(false)) destroyableChilds_.emplace_back(d);
    collidersWithState_.clear();
    for (auto* c : GetComponentsInChildren<platform::Collider>(true)) collidersWithState_.emplace_back(c, c->Enabled());
    parentBody_ = TransformExtensions::GetTopmostParentComponent<platform::Rigidbody>(tr);
    damageController_ = GetComponentInParent<VehicleDamageController>(true);
    vehicle_ = damageController_ ? damageController_->GetComponent<VehicleController>()
                                 : GetComponentInParent<VehicleController>(true);
    initialPos_ = tr.LocalPosition();
    initialRot_ = tr.LocalRotation();
    initialParent_ = tr.Parent();
    looseHealth_ = LooseForce;
    SetLayerWithChildren(platform::Layers::NameToLayer("Car"));
}

// Only the direct children follow: deeper objects keep their own layer.
void DetachableObject::SetLayerWithChildren(int layer) {
    if (layer < 0) return;
    GetGameObject().SetLayer(layer);
    for (platform::Transform* child : GetTransform().Children()) child->GetGameObject().SetLayer(layer);
}

void DetachableObject::SetDamageForce(float force) {
    // A hit before the part's first frame still meets its full loose health.
    Init();
    if (isLoose_) {
        // Torn off in Update: the hinge goes outside the physics step that reported the blow.
        if (!isDetached_ && force > 0.0f) damageWhileLoose_ += force;
        return;
    }
    if (!(LooseForce > 0.0f)) return;
    if (UseLoseHealth) {
        looseHealth_ -= force;
        if (looseHealth_ <= 0.0f) SetAsLoose();
    } else if (force >= LooseForce) {
        SetAsLoose();
    }
}

void DetachableObject::SetAsLoose() {
    if (isLoose_) return;
    Init();
    isLoose_ = true;
    auto& tr = GetTransform();

    platform::Rigidbody* rb = GetComponent<platform::Rigidbody>();
    if (!rb) rb = &GetGameObject().AddComponent<platform::Rigidbody>();
    rb_ = rb;
    rb->SetMass(Mass);
    rb->SetDrag(Drag);
    rb->SetAngularDrag(AngularDrag);

    if (DisableCollidersBeetwenLoseAndDetach)
        for (auto& [collider, enabled] : collidersWithState_)
            if (collider) collider->SetEnabled(false);

    if (platform::Rigidbody* parent = parentBody_.Get()) {
        parent->SetMass(parent->Mass() - Mass);
        // The new body starts with the speed the car has at this spot, spin included; starting at
        // rest, it would be jerked along by its hinge.
        rb->SetVelocity(parent->GetPointVelocity(tr.Position()));
        rb->SetAngularVelocity(parent->AngularVelocity());
        if (!Joints.empty()) {
            chosenJoint_ = Joints[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(Joints.size())))];
            auto& hinge = GetGameObject().AddComponent<platform::HingeJoint>();
            hinge.SetAutoConfigureConnectedAnchor(false);
            hinge.SetConnectedBody(parent);
            hinge.SetAnchor(chosenJoint_.hingeAnchor);
            hinge.SetAxis(chosenJoint_.hingeAxis);
            // The hinge point where the part sits now, which is its mount.
            hinge.SetConnectedAnchor(
                parent->GetTransform().InverseTransformPoint(tr.TransformPoint(chosenJoint_.hingeAnchor)));
            hinge.SetEnableCollision(false);
            hinge.SetUseLimits(chosenJoint_.useLimits);
            hinge.SetLimits({chosenJoint_.minLimit, chosenJoint_.maxLimit, chosenJoint_.bounciness});
            hinge.SetUseSpring(chosenJoint_.useSpring);
            hinge.SetSpring({chosenJoint_.springForce, chosenJoint_.springDamper, chosenJoint_.springTargetPosition});
            hinge.SetBreakForce(BreakForce);
            hinge.SetBreakTorque(std::numeric_limits<float>::infinity());
            hinge_ = &hinge;
            chosenJointBuilt_ = true;
            // Kept in the parent's local space so the mount point moves with the car and Update
            // can measure drift from it.
            if (platform::Transform* p = tr.Parent())
                onStartJointPos_ = p->InverseTransformPoint(tr.TransformPoint(chosenJoint_.hingeAnchor));
        }
    } else {
        // With no body to hang from, the part is let go at once; Update finds no hinge and
        // finishes the detaching.
        tr.SetParent(nullptr, true);
    }
    ActionExtentions::SafeInvoke(OnLoseAction);
}

void DetachableObject::Update() {
    if (!isLoose_ || isDetached_) return;
    if (!childsIsDestroyed_) {
        for (const auto& child : destroyableChilds_)
            if (child) child->Kill();
        childsIsDestroyed_ = true;
    }
    platform::HingeJoint* hinge = hinge_.Get();
    bool breakNow = hinge == nullptr || (TearForce > 0.0f && damageWhileLoose_ >= TearForce);
    if (hinge) {
        auto& tr = GetTransform();
        if (platform::Transform* p = tr.Parent()) {
            const Vector3 mount = p->TransformPoint(onStartJointPos_);
            breakNow = breakNow || (mount - tr.TransformPoint(hinge->Anchor())).SqrMagnitude() > 0.25f;
        }
        const PartJoint& j = chosenJoint_;
        if (j.UseDetachSpeed) {
            VehicleController* vehicle = vehicle_.Get();
            const float speed = vehicle ? vehicle->CurrentSpeed() : 0.0f;
            const float r = j.maxDetachSpeed == 0.0f ? 0.0f : MathExtentions::Clamp(speed / j.maxDetachSpeed, 0.0f, 1.0f);
            const int dir = (vehicle ? vehicle->VehicleDirection() : 0) * j.carDirection;
            platform::JointSpring spring = hinge->Spring();
            spring.spring = j.springForce + r * (j.springForceMaxSpeed - j.springForce);
            spring.targetPosition = dir >= 0 ? j.springTargetPositionMaxSpeed : j.springTargetPosition;
            hinge->SetSpring(spring);
            hinge->SetUseSpring(true);
            if (speed > j.maxDetachSpeed && dir >= 0) {
                detachTimer_ += platform::Time::DeltaTime();
                if (detachTimer_ >= j.DetachTime) breakNow = true;
            } else {
                detachTimer_ = 0.0f;
            }
        }
    }
    if (breakNow) OnJointBreak();
}

void DetachableObject::OnJointBreak(float) {
    SetLayerWithChildren(platform::Layers::NameToLayer("IgnoreCar"));
    SetEnabled(false);
    isDetached_ = true;
    // A hinge the physics broke is already gone; one it still holds goes now.
    if (platform::HingeJoint* hinge = hinge_.Get()) platform::Object::Destroy(hinge);
    if (hinge_ || chosenJointBuilt_) {
        if (auto* rb = rb_.Get()) rb->SetVelocity(rb->Velocity() * 0.5f);
    }
    hinge_.Reset();
    chosenJointBuilt_ = false;
    for (auto& [collider, enabled] : collidersWithState_)
        if (collider) collider->SetEnabled(true);
    GetTransform().SetParent(nullptr, true);
    // Once per part until a repair: what a crash took off the player's car, for bug reports.
    if (VehicleController* vehicle = vehicle_.Get(); vehicle && vehicle->IsPlayerVehicle)
        platform::Log::Info(platform::Format("{0} came off the player's {1}", Name(), vehicle->Name()));
    ActionExtentions::SafeInvoke(OnDetachAction);
}

void DetachableObject::OnCollisionEnter(const platform::Collision& collision) {
    // A hanging part has its own body, so its contacts come here and are handed on to the car;
    // once detached, its hits no longer count for the car.
    if (!isLoose_ || isDetached_) return;
    if (auto* damage = damageController_.Get()) damage->OnCollision(collision, false);
    if (auto* vehicle = vehicle_.Get()) vehicle->OnCollisionEnter(collision);
}

void DetachableObject::RestoreObject() {
    Init();
    if (platform::HingeJoint* hinge = hinge_.Get()) platform::Object::Destroy(hinge);
    hinge_.Reset();
    chosenJointBuilt_ = false;
    if (LooseForce > 0.0f)
        if (auto* rb = GetComponent<platform::Rigidbody>()) platform::Object::Destroy(rb);
    SetEnabled(true);
    detachTimer_ = 0.0f;
    childsIsDestroyed_ = false;
    isLoose_ = false;
    auto& tr = GetTransform();
    tr.SetParent(initialParent_.Get(), false);
    isDetached_ = false;
    for (auto& [collider, enabled] : collidersWithState_)
        if (collider) collider->SetEnabled(enabled);
    tr.SetLocalPosition(initialPos_);
    tr.SetLocalRotation(initialRot_);
    // Back on the car's layer: a repaired part must hit what the car hits.
    SetLayerWithChildren(platform::Layers::NameToLayer("Car"));
    looseHealth_ = LooseForce;
    damageWhileLoose_ = 0.0f;
    if (LooseForce == 0.0f) SetAsLoose();
}

}  // namespace Velk
