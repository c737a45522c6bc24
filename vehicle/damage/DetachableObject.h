#pragma once
// A door, hood, boot lid or bumper: hits knock it loose so it swings on a
// hinge, then it falls off (hinge broken, torn from its mount, or blown off at
// speed). A repair puts it back.
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/physics/Joint.h"
#include "platform/scene/Component.h"
#include "vehicle/damage/PartJoint.h"

namespace platform {
class Collider;
class Rigidbody;
}  // namespace platform

namespace Velk {

class DamageableObject;
class VehicleController;
class VehicleDamageController;

class DetachableObject : public platform::Behaviour {
public:
    float Mass = 0.1f;
    float Drag = 0.0f;
    float AngularDrag = 0.05f;
    float LooseForce = 1.0f;  // 0 or less: damage never knocks it loose
    float BreakForce = 25.0f;
    float TearForce = 0.0f;  // damage taken while hanging that tears it off; 0: never
    std::vector<PartJoint> Joints;
    std::vector<platform::Vector3> DamageCheckPoints{platform::Vector3::zero};
    bool UseLoseHealth = true;
    bool DisableCollidersBeetwenLoseAndDetach = false;

    platform::Event<> OnLoseAction;
    platform::Event<> OnDetachAction;

    bool IsLoose() const { return isLoose_; }
    bool IsDetached() const { return isDetached_; }
    platform::HingeJoint* Hinge() const { return hinge_.Get(); }
    platform::Vector3 InitialPos() const { return initialPos_; }
    platform::Quaternion InitialRot() const { return initialRot_; }
    float LooseHealth() const { return looseHealth_; }
    float DamageWhileLoose() const { return damageWhileLoose_; }
    float DetachTimer() const { return detachTimer_; }
    const PartJoint& ChosenJoint() const { return chosenJoint_; }
    platform::Rigidbody* RB() const { return rb_.Get(); }
    platform::Rigidbody* ParentBody() const { return parentBody_.Get(); }

    void Start() override;
    void Update() override;
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnJointBreak(float force) override;
    void OnJointBreak() { OnJointBreak(0.0f); }

    void SetDamageForce(float force);
    void SetAsLoose();
    void RestoreObject();
    // The start-up scan; runs at Start, or earlier when called.
    void Init();

private:
    void SetLayerWithChildren(int layer);

    bool inited_ = false;
    bool childsIsDestroyed_ = false;
    std::vector<platform::Ref<DamageableObject>> destroyableChilds_;
    std::vector<std::pair<platform::Ref<platform::Collider>, bool>> collidersWithState_;
    platform::Ref<platform::Rigidbody> rb_;
    platform::Ref<platform::Rigidbody> parentBody_;
    platform::Ref<VehicleDamageController> damageController_;
    platform::Ref<VehicleController> vehicle_;
    platform::Vector3 onStartJointPos_;
    float looseHealth_ = 0.0f;
    float damageWhileLoose_ = 0.0f;
    bool isLoose_ = false;
    bool isDetached_ = false;
    platform::Ref<platform::HingeJoint> hinge_;
    bool chosenJointBuilt_ = false;  // a hinge was built at the last loosening
    platform::Vector3 initialPos_;
    platform::Quaternion initialRot_;
    platform::Ref<platform::Transform> initialParent_;
    PartJoint chosenJoint_;
    float detachTimer_ = 0.0f;
};

}  // namespace Velk
