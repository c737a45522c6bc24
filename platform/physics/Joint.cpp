#include "platform/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform {

Joint::~Joint() = default;

void Joint::Awake() {
    if (auto* pw = PhysicsWorld::Current()) pw->Register(*this);
    else Log::Error(Format("Joint on '{0}': the world has no PhysicsWorld", Name()));
}

// world_ stays null when Awake found no PhysicsWorld, so there may be nothing to unregister.
void Joint::OnDestroy() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Joint::ConnectedBody() const { return connectedBody_.Get(); }

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // Remembers that a body was asked for. SyncJoint needs this to tell a joint meant for the
    // world from one whose body has been destroyed, as both leave the reference null.
    hadConnectedBody_ = body != nullptr;
    MarkRebuild();
}

namespace {

// Frame with x = axis, y = secondary made orthogonal, z = x × y.
btMatrix3x3 AxisFrame(Vector3 axis, Vector3 secondary) {
    // An axis shorter than about 1e-6 has no usable direction, so x is taken instead.
    Vector3 x = axis.SqrMagnitude() > 1e-12f ? axis.Normalized() : Vector3::right;
    // Removes the part of secondary that lies along x: with x = (1,0,0) and secondary (1,1,0), y
    // becomes (0,1,0).
    Vector3 y = secondary - x * Vector3::Dot(secondary, x);
    // Secondary was parallel to the axis, as when both are up. Any perpendicular will do, but the
    // helper vector must not be near x itself, hence the switch to forward for steep axes.
    if (y.SqrMagnitude() < 1e-10f) {
        y = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::forward);
    }
    y = y.Normalized();
    Vector3 z = Vector3::Cross(x, y);
    // btMatrix3x3 takes its elements row by row, so the three axes end up as columns.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

float Rad(float deg) { return deg * Mathf::Deg2Rad; }

}  // namespace

void PhysicsAccess::SyncJoint(PhysicsWorld& pw, Joint& j, float h) {
    auto& impl = pw.Internal();
    if (j.broken_) return;
    Rigidbody* own = j.GetComponent<Rigidbody>();
    Rigidbody* other = j.connectedBody_.Get();
    bool active = j.GetGameObject().ActiveInHierarchy() && own && own->inWorld_;
    if (j.hadConnectedBody_ && !other) active = false;  // its body is gone
    if (other && !other->inWorld_) active = false;
    if (j.constraint_ && (!active || j.rebuild_ || j.builtBody_.Get() != own || j.builtConnected_.Get() != other)) {
        impl.sim->world.removeConstraint(j.constraint_.get());
        j.constraint_.reset();
    }
    if (!active) return;
    if (!j.constraint_) {
        if (!own->body_) return;
        const Transform& t = j.GetTransform();
        Vector3 anchorW = t.TransformPoint(j.anchor_);
        btMatrix3x3 basisW = btMatrix3x3(ToBt(t.Rotation())) * AxisFrame(j.axis_, j.SecondaryAxis());
        btTransform frameW(basisW, ToBt(anchorW));
        btRigidBody& a = *own->body_;
        btTransform frameA = a.getCenterOfMassTransform().inverse() * frameW;
        Vector3 connW;
        if (j.autoConnectedAnchor_) {
            connW = anchorW;
            j.connectedAnchor_ = other ? other->GetTransform().InverseTransformPoint(anchorW) : anchorW;
        } else {
            connW = other ? other->GetTransform().TransformPoint(j.connectedAnchor_) : j.connectedAnchor_;
        }
        btTransform frameBW(basisW, ToBt(connW));
        btRigidBody& b = other ? *other->body_ : btTypedConstraint::getFixedBody();
        btTransform frameB = b.getCenterOfMassTransform().inverse() * frameBW;
        j.constraint_ = MakeBt<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
        j.feedback_ = MakeBt<btJointFeedback>();
        j.constraint_->setJointFeedback(j.feedback_.get());
        j.constraint_->enableFeedback(true);
        for (int axis = 0; axis < 6; ++axis) {
            auto mode = j.Mode(axis);
            float lo = 0, hi = 0;
            if (mode == Joint::AxisMode::Free) {
                lo = 1;
                hi = -1;  // lower > upper: free
            }
            if (axis < 3) {
                btVector3 l = j.constraint_->getTranslationalLimitMotor()->m_lowerLimit;
                btVector3 u = j.constraint_->getTranslationalLimitMotor()->m_upperLimit;
                l[axis] = lo;
                u[axis] = hi;
                j.constraint_->setLinearLowerLimit(l);
                j.constraint_->setLinearUpperLimit(u);
            } else {
                j.constraint_->setLimit(axis, lo, hi);
            }
        }
        impl.sim->world.addConstraint(j.constraint_.get(), !j.enableCollision_);
        j.builtBody_ = own;
        j.builtConnected_ = other;
        j.rebuild_ = false;
        j.paramsDirty_ = true;
        a.activate(true);
        if (other) other->body_->activate(true);
    }
    if (j.paramsDirty_ || j.ParamsFollowPose()) {
        j.ApplyParams(*j.constraint_, h);
        if (j.paramsDirty_) j.constraint_->getRigidBodyA().activate(true);
        j.paramsDirty_ = false;
    }
}

void HingeJoint::ApplyParams(btGeneric6DofSpring2Constraint& c, float) const {
    if (useLimits_) {
        // Reversed limits are put in order, since lower above upper would mean free: min 30, max
        // -45 gives about -0.785 to 0.524 rad.
        float lo = Rad(std::min(limits_.min, limits_.max)), hi = Rad(std::max(limits_.min, limits_.max));
        c.setLimit(3, lo, hi);
        c.setBounce(3, limits_.bounciness);
    } else {
        // Toggling limits does not rebuild the constraint, so earlier limits have to be cleared
        // here. The spring and motor switches below are written both ways for the same reason.
        c.setLimit(3, 1, -1);
    }
    c.enableSpring(3, useSpring_);
    if (useSpring_) {
        c.setStiffness(3, spring_.spring);
        c.setDamping(3, spring_.damper);
        c.setEquilibriumPoint(3, Rad(spring_.targetPosition));
    }
    c.enableMotor(3, useMotor_);
    if (useMotor_) {
        c.setTargetVelocity(3, Rad(motor_.targetVelocity));
        c.setMaxMotorForce(3, motor_.force);
    }
}

float HingeJoint::Angle() const {
    auto* c = constraint();
    if (!c) return 0;
    // Refreshes the cached axes and angles from the bodies' current poses.
    c->calculateTransforms();
    return c->getAngle(0) * Mathf::Rad2Deg;
}

float HingeJoint::Velocity() const {
    auto* c = constraint();
    if (!c) return 0;
    c->calculateTransforms();
    btVector3 axis = c->getAxis(0);
    // Relative spin, of which only the part along the hinge axis counts: 3 rad/s against 1 rad/s
    // about it gives 2 rad/s, about 115 degrees per second.
    btVector3 w = c->getRigidBodyA().getAngularVelocity() - c->getRigidBodyB().getAngularVelocity();
    return w.dot(axis) * Mathf::Rad2Deg;
}

// A soft linear stop depends on the pivot position and effective mass, which change as the bodies
// move; hard stops do not.
bool ConfigurableJoint::ParamsFollowPose() const {
    if (!(linearSpring_.spring > 0)) return false;
    for (int axis = 0; axis < 3; ++axis)
        if (motion_[axis] == ConfigurableJointMotion::Limited) return true;
    return false;
}

namespace {
constexpr float kMaxStopCfm = 0.5f;
constexpr int kSoftStopIterations = 40;

// Inverse of the mass a unit impulse along the world direction d at the joint's pivots meets.
float RowInverseMass(btGeneric6DofSpring2Constraint& c, const btVector3& d) {
    float inv = 0;
    auto add = [&](const btRigidBody& b, const btVector3& pivot) {
        // Static and kinematic bodies do not yield, so they add nothing. A 2 kg body with the
        // pivot at its centre of mass adds 0.5.
        if (b.getInvMass() == 0) return;
        btVector3 rd = (pivot - b.getCenterOfMassPosition()).cross(d);
        inv += b.getInvMass() + rd.dot(b.getInvInertiaTensorWorld() * rd);
    };
    add(c.getRigidBodyA(), c.getCalculatedTransformA().getOrigin());
    add(c.getRigidBodyB(), c.getCalculatedTransformB().getOrigin());
    return inv;
}
}  // namespace

void ConfigurableJoint::ApplyParams(btGeneric6DofSpring2Constraint& c, float h) const {
    // Must come first: RowInverseMass and the pivot position below read the transforms cached by
    // this call.
    c.calculateTransforms();
    for (int axis = 0; axis < 3; ++axis) {
        if (motion_[axis] != ConfigurableJointMotion::Limited) continue;
        float l = std::fabs(linearLimit_.limit);
        btVector3 lo = c.getTranslationalLimitMotor()->m_lowerLimit;
        btVector3 hi = c.getTranslationalLimitMotor()->m_upperLimit;
        lo[axis] = -l;
        hi[axis] = l;
        c.setBounce(axis, linearLimit_.bounciness);
        // Back to a hard stop before choosing, since an earlier step may have left this axis with
        // a spring or soft-stop values.
        c.enableSpring(axis, false);
        c.setParam(BT_CONSTRAINT_STOP_ERP, 0.2f, axis);
        c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
        if (linearSpring_.spring > 0) {
            // Soft stop: ERP = h·k/(h·k + c), CFM = 1/(h·k + c) in force units. Bullet's stop CFM
            // scales the row's own impulse, so it is CFM / (h · the row's inverse mass), and its
            // solver only converges below 1: a softer stop becomes a one-sided spring instead.
            float hk = h * linearSpring_.spring;
            float denom = hk + std::max(0.0f, linearSpring_.damper);
            float invMass = RowInverseMass(c, c.getCalculatedTransformA().getBasis().getColumn(axis));
            // With h = 0.02, spring 10000, damper 100 and inverse mass 0.5, denom is 300 and cfm
            // 0.33, so the soft stop is used. With spring 1000 and damper 10, cfm is 3.3 and the
            // spring branch takes over.
            float cfm = invMass > 0 ? 1.0f / (denom * h * invMass) : 0.0f;
            if (cfm <= kMaxStopCfm) {
                // Soft rows coupled to locked ones need more sweeps than the world's default.
                c.setOverrideNumSolverIterations(kSoftStopIterations);
                c.setParam(BT_CONSTRAINT_STOP_ERP, hk / denom, axis);
                c.setParam(BT_CONSTRAINT_STOP_CFM, cfm, axis);
            } else {
                lo[axis] = 1;
                hi[axis] = -1;  // free; the spring acts past the limit
                float at = c.getRelativePivotPosition(axis);
                // The spring acts only outside the range and pulls to the nearer edge: limit 2 and
                // position -2.5 give equilibrium -2. Inside the range it stays off. This holds
                // because the choice is made again each step.
                if (std::fabs(at) > l) {
                    c.enableSpring(axis, true);
                    c.setStiffness(axis, linearSpring_.spring);
                    c.setDamping(axis, std::max(0.0f, linearSpring_.damper));
                    c.setEquilibriumPoint(axis, std::copysign(l, at));
                }
            }
        }
        c.setLinearLowerLimit(lo);
        c.setLinearUpperLimit(hi);
    }
    if (motion_[3] == ConfigurableJointMotion::Limited) {
        float lo = Rad(std::min(lowX_.limit, highX_.limit)), hi = Rad(std::max(lowX_.limit, highX_.limit));
        c.setLimit(3, lo, hi);
    }
    if (motion_[4] == ConfigurableJointMotion::Limited) {
        // The second angle of an XYZ Euler rotation degenerates at 90 degrees, so the limit stops
        // just short: 120 becomes 89.
        float l = Rad(std::min(std::fabs(limitY_.limit), 89.0f));
        c.setLimit(4, -l, l);
    }
    if (motion_[5] == ConfigurableJointMotion::Limited) {
        float l = Rad(std::fabs(limitZ_.limit));
        c.setLimit(5, -l, l);
    }
}

}  // namespace platform
