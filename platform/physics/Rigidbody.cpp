#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform {

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::Awake() {
    if (auto* pw = PhysicsWorld::Current()) {
        pw->Register(*this);
        PhysicsAccess::EnsureBody(*this);
    } else {
        Log::Error(Format("Rigidbody on '{0}': the world has no PhysicsWorld; it will not move", Name()));
    }
}

void Rigidbody::OnDestroy() {
    if (world_) world_->Unregister(*this);
    world_ = nullptr;
}

// Skips entries whose Ref no longer resolves, so the result can be shorter than children_ and
// holds no null pointers.
std::vector<Collider*> Rigidbody::CompoundColliders() const {
    std::vector<Collider*> out;
    for (const auto& c : children_)
        if (c) out.push_back(c.Get());
    return out;
}

void Rigidbody::SetMass(float kg) {
    // Written as !(kg > 0) so that NaN is refused along with zero and negatives; the old mass then
    // stays.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        Log::Error(Format("Rigidbody on '{0}': mass must be positive and finite, not {1}", Name(), kg));
        return;
    }
    mass_ = kg;
    PhysicsAccess::ApplyMass(*this);
}

void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    if (body_ && world_) PhysicsAccess::ApplyBodyFlags(*world_, *this);
}

void Rigidbody::SetIsKinematic(bool k) {
    if (k == kinematic_) return;
    kinematic_ = k;
    if (!body_ || !world_) return;
    bool in = inWorld_;
    auto& w = world_->Internal().sim->world;
    if (in) w.removeRigidBody(body_.get());
    PhysicsAccess::ApplyBodyFlags(*world_, *this);
    PhysicsAccess::ApplyMass(*this);
    if (k) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    if (in) w.addRigidBody(body_.get());
    body_->activate(true);
}

void Rigidbody::SetConstraints(int flags) {
    constraints_ = flags;
    if (body_ && world_) PhysicsAccess::ApplyBodyFlags(*world_, *this);
}

void Rigidbody::SetDetectCollisions(bool d) {
    if (d == detectCollisions_) return;
    detectCollisions_ = d;
    if (world_ && inWorld_) {
        auto& impl = world_->Internal();
        impl.sim->world.removeRigidBody(body_.get());
        impl.sim->world.addRigidBody(body_.get());
    }
}

Vector3 Rigidbody::CenterOfMass() const { return comLocal_; }

void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) return;
    comExplicit_ = true;
    if (!body_) {
        comLocal_ = local;
        return;
    }
    if ((local - comLocal_).SqrMagnitude() < 1e-12f) return;
    // Shift the children and the body origin; the object's pose and motion stay.
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    btVector3 w = body_->getAngularVelocity();
    btVector3 v = body_->getLinearVelocity() + w.cross(ToBt(rot * (local - comLocal_)));
    comLocal_ = local;
    if (!compound_ && world_) {
        // The shape sat at the old centre; with the new one it needs the compound's offset.
        PhysicsAccess::RebuildCompound(*world_, *this);
    } else if (compound_) {
        for (int i = 0; i < compound_->getNumChildShapes() && i < static_cast<int>(childLocal_.size()); ++i)
            compound_->updateChildTransform(i, ToBt(childLocal_[static_cast<std::size_t>(i)].first - comLocal_,
                                                    childLocal_[static_cast<std::size_t>(i)].second),
                                            false);
        compound_->recalculateLocalAabb();
    }
    btTransform t = ToBt(pos + rot * comLocal_, rot);
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    body_->setLinearVelocity(v);
    PhysicsAccess::ApplyMass(*this);
    for (Joint* j : world_ ? world_->Internal().joints : std::vector<Joint*>{})
        if (j->ConnectedBody() == this || j->GetComponent<Rigidbody>() == this) j->SetAnchor(j->Anchor());
}

// Computes no new centre itself: it marks the compound dirty and notifies the world, leaving
// comLocal_ as it was.
void Rigidbody::ResetCenterOfMass() {
    comExplicit_ = false;
    compoundDirty_ = true;
    if (world_) world_->StructureChanged();
}

Vector3 Rigidbody::ComWorld() const {
    if (body_) return FromBt(body_->getCenterOfMassPosition());
    return GetTransform().TransformPoint(comLocal_);
}

Vector3 Rigidbody::WorldCenterOfMass() const { return ComWorld(); }
Vector3 Rigidbody::InertiaTensor() const { return inertia_; }

Vector3 Rigidbody::Velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : Vector3::zero; }

void Rigidbody::SetVelocity(Vector3 v) {
    // The squared length also overflows for finite speeds above roughly 1.8e19, so those are
    // ignored like NaN and infinity.
    if (!body_ || kinematic_ || !std::isfinite(v.SqrMagnitude())) return;
    // The factor scales each axis, so an axis with factor 0 gets no velocity.
    body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    // Setting zero does not wake a sleeping body.
    if (v.SqrMagnitude() > 0) body_->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : Vector3::zero; }

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!body_ || kinematic_ || !std::isfinite(w.SqrMagnitude())) return;
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    if (w.SqrMagnitude() > 0) body_->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 p) const {
    if (!body_) return Vector3::zero;
    // Despite its name, the Bullet call takes an offset from the centre of mass in world axes, and
    // returns v + w × offset.
    return FromBt(body_->getVelocityInLocalPoint(ToBt(p) - body_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 local) const {
    return GetPointVelocity(GetTransform().TransformPoint(local));
}

Vector3 Rigidbody::Position() const {
    if (!body_) return GetTransform().Position();
    const btTransform& t = body_->getWorldTransform();
    Quaternion q = FromBt(t.getRotation());
    // With the body origin at (0, 2, 0), no rotation and comLocal_ (0, 0.5, 0), the object sits at
    // (0, 1.5, 0).
    return FromBt(t.getOrigin()) - q * comLocal_;
}

Quaternion Rigidbody::Rotation() const {
    if (!body_) return GetTransform().Rotation();
    return FromBt(body_->getWorldTransform().getRotation());
}

// The transform is written first because PullPose reads the pose back from it.
void Rigidbody::SetPosition(Vector3 p) {
    GetTransform().SetPosition(p);
    PullPose();
}

void Rigidbody::SetRotation(Quaternion q) {
    GetTransform().SetRotation(q);
    PullPose();
}

// A kinematic body only records the target here; any other body is teleported at once.
void Rigidbody::MovePosition(Vector3 p) {
    if (kinematic_) {
        movePosition_ = p;
        hasMovePosition_ = true;
    } else {
        SetPosition(p);
    }
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (kinematic_) {
        moveRotation_ = q.Normalized();
        hasMoveRotation_ = true;
    } else {
        SetRotation(q);
    }
}

void Rigidbody::PullPose() {
    if (!body_) return;
    const Transform& t = GetTransform();
    btTransform bt = ToBt(t.Position() + t.Rotation() * comLocal_, t.Rotation());
    body_->setWorldTransform(bt);
    body_->setInterpolationWorldTransform(bt);
    writtenPose_ = t.PoseVersion();
    // A teleport is not blended from the old place.
    prevCom_ = FromBt(bt.getOrigin());
    prevRotation_ = t.Rotation();
    if (world_ && inWorld_) {
        world_->Internal().sim->world.updateSingleAabb(body_.get());
        body_->activate(true);
    }
}

// Needs a body, as body_ is used unchecked. The inverse of PullPose: it takes the rotated centre
// offset off again.
void Rigidbody::PushPose() {
    const btTransform& t = body_->getWorldTransform();
    Quaternion q = FromBt(t.getRotation()).Normalized();
    GetTransform().SetPositionAndRotation(FromBt(t.getOrigin()) - q * comLocal_, q);
    // Read after the write, so the stored version includes this change.
    writtenPose_ = GetTransform().PoseVersion();
}

void Rigidbody::ApplyMassProperties() { PhysicsAccess::ApplyMass(*this); }

static bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Force and Acceleration build up until the step, while Impulse and VelocityChange alter the
// velocity at once. Two modes multiply by mass so that it cancels out: 3 m/s² on 1000 kg becomes
// 3000 N, which Bullet divides by the mass again.
void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!body_ || kinematic_ || !Finite(f)) return;
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(v); break;
        case ForceMode::Acceleration: body_->applyCentralForce(v * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: body_->applyCentralImpulse(v * mass_); break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(Rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    if (!body_ || kinematic_ || !Finite(f) || !Finite(p)) return;
    btVector3 v = ToBt(f);
    // An offset from the centre of mass in world axes. Acceleration modes scale by mass alone, so
    // the spin gained here still depends on the inertia.
    btVector3 r = ToBt(p) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: body_->applyForce(v, r); break;
        case ForceMode::Acceleration: body_->applyForce(v * mass_, r); break;
        case ForceMode::Impulse: body_->applyImpulse(v, r); break;
        case ForceMode::VelocityChange: body_->applyImpulse(v * mass_, r); break;
    }
    body_->activate(true);
}

// Inverting Bullet's world inverse inertia gives the tensor itself; Bullet multiplies by the
// inverse again, leaving the requested angular change.
void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!body_ || kinematic_ || !Finite(t)) return;
    btVector3 v = ToBt(t);
    // Acceleration modes scale by the inertia tensor.
    btVector3 scaled = body_->getInvInertiaTensorWorld().inverse() * v;
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(v); break;
        case ForceMode::Acceleration: body_->applyTorque(scaled); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(v); break;
        case ForceMode::VelocityChange: body_->applyTorqueImpulse(scaled); break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) { AddTorque(Rotation() * t, mode); }

// Kinematic bodies, and objects without a body, report awake.
bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive() && !kinematic_; }

void Rigidbody::Sleep() {
    if (!body_ || kinematic_) return;
    // Cleared first so that the body does not resume its old motion when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

void Rigidbody::SetSleepThresholds(float linear, float angular) {
    if (!std::isfinite(linear) || !std::isfinite(angular)) return;
    sleepLinear_ = std::max(0.0f, linear);
    sleepAngular_ = std::max(0.0f, angular);
    if (body_) body_->setSleepingThresholds(sleepLinear_, sleepAngular_);
}

void Rigidbody::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    // A threshold of 0 means no speed lies below it, so stepsAbove is used throughout. Step counts
    // are held to 1..1000, so 0 becomes 1.
    substepThreshold_ = std::isfinite(speedThreshold) ? std::max(0.0f, speedThreshold) : 0.0f;
    substepsBelow_ = std::clamp(stepsBelow, 1, 1000);
    substepsAbove_ = std::clamp(stepsAbove, 1, 1000);
}

}  // namespace platform
