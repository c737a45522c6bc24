// Drawing bodies between physics steps. Steps run at the fixed rate while frames
// come faster or slower, so an interpolated body's transform shows a pose blended
// between its last two step poses (or pushed on by its velocity) until the next
// frame begins; then the step pose returns, so FixedUpdate and the step itself
// only ever see simulated poses.
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform {

void PhysicsWorld::OnFrameBegin() { RestoreStepPoses(); }

void PhysicsWorld::OnBeforeUpdate() { ShowInterpolatedPoses(Time::FixedStepFraction(), Time::FixedDeltaTime()); }

void PhysicsWorld::RememberChildSync(bool snapshot) {
    // Compound children move with their body's transform but not relative to it, so
    // those in sync before a display write stay in sync after it; a child moved by
    // game code meanwhile keeps its pending change.
    auto& flags = impl_->childSync;
    std::size_t k = 0;
    if (snapshot) flags.clear();
    for (Rigidbody* b : impl_->bodies) {
        for (auto& ref : b->children_) {
            Collider* c = ref.Get();
            if (snapshot) {
                flags.push_back(c && c->syncedPose_ == c->GetTransform().PoseVersion());
            } else if (k < flags.size() && flags[k++] && c && b->showsBlend_) {
                c->syncedPose_ = c->GetTransform().PoseVersion();
            }
        }
    }
}

void PhysicsWorld::ShowInterpolatedPoses(float fraction, float h) {
    auto& bodies = impl_->bodies;
    bool any = false;
    for (Rigidbody* b : bodies)
        any = any || (b->inWorld_ && b->interpolation_ != RigidbodyInterpolation::None && b->body_->isActive());
    if (!any) return;

    // Transforms written since the step (collision callbacks, fixed-step routines)
    // are teleports: apply them now so no blend starts from the old place.
    for (Rigidbody* b : bodies)
        if (b->inWorld_ && b->GetTransform().PoseVersion() != b->writtenPose_) b->PullPose();

    // Parents first. A body that is not blended but sits below a blended one is put
    // back on its step pose, which its parent's write moved.
    RememberChildSync(true);
    for (Rigidbody* b : bodies) {
        if (!b->inWorld_) continue;
        if (b->interpolation_ == RigidbodyInterpolation::None || !b->body_->isActive()) {
            if (b->GetTransform().PoseVersion() != b->writtenPose_) {
                b->PushPose();
                b->showsBlend_ = true;
            }
            continue;
        }
        b->showsBlend_ = true;
        const btTransform& now = b->body_->getWorldTransform();
        Vector3 com = FromBt(now.getOrigin());
        Quaternion rot = FromBt(now.getRotation()).Normalized();
        if (b->interpolation_ == RigidbodyInterpolation::Interpolate) {
            com = Vector3::LerpUnclamped(b->prevCom_, com, fraction);
            rot = Quaternion::Slerp(b->prevRotation_, rot, fraction);
        } else {
            float ahead = fraction * h;
            com = com + FromBt(b->body_->getLinearVelocity()) * ahead;
            Vector3 w = FromBt(b->body_->getAngularVelocity());
            float speed = w.Magnitude();
            if (speed * ahead > 1e-6f)
                rot = (Quaternion::AngleAxis(speed * ahead * Mathf::Rad2Deg, w / speed) * rot).Normalized();
        }
        if (!std::isfinite(com.SqrMagnitude())) continue;
        b->GetTransform().SetPositionAndRotation(com - rot * b->comLocal_, rot);
        b->writtenPose_ = b->GetTransform().PoseVersion();
    }
    RememberChildSync(false);
}

void PhysicsWorld::RestoreStepPoses() {
    auto& bodies = impl_->bodies;
    bool any = false;
    for (Rigidbody* b : bodies) any = any || b->showsBlend_;
    if (!any) return;
    // Moved by game code while shown: a teleport to where it was put.
    for (Rigidbody* b : bodies)
        if (b->showsBlend_ && b->body_ && b->GetTransform().PoseVersion() != b->writtenPose_) b->PullPose();
    RememberChildSync(true);
    for (Rigidbody* b : bodies)
        if (b->showsBlend_ && b->body_) b->PushPose();
    RememberChildSync(false);
    for (Rigidbody* b : bodies) b->showsBlend_ = false;
}

}  // namespace platform
