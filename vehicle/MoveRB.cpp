/*
 * Resolves both end points to world space once at start, then steps towards the current target and
 * swaps it on arrival, so later moves of the parent do not shift the path.
 */
#include "vehicle/MoveRB.h"

#include "platform/scene/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Velk {

using platform::Vector3;

void MoveRB::Start() {
    const platform::Transform* parent = GetTransform().Parent();
    globalStart_ = parent ? parent->TransformPoint(StartPosition) : StartPosition;
    globalEnd_ = parent ? parent->TransformPoint(EndPosition) : EndPosition;
    rb_ = GetComponent<platform::Rigidbody>();
    if (rb_)
        rb_->SetPosition(globalStart_);
    else
        GetTransform().SetPosition(globalStart_);
    target_ = globalEnd_;
}

void MoveRB::FixedUpdate() {
    // Compared with squared lengths, so it stands for a distance of 0.00001.
    constexpr float kReached = 0.0000000001f;
    Vector3 current = rb_ ? rb_->Position() : GetTransform().Position();
    if ((current - target_).SqrMagnitude() < kReached)
        target_ = (target_ - globalStart_).SqrMagnitude() < kReached ? globalEnd_ : globalStart_;
    // MoveTowards stops at the target instead of overshooting, which lets the arrival test succeed
    // at any positive speed.
    Vector3 next = Vector3::MoveTowards(current, target_, Speed * platform::Time::FixedDeltaTime());
    if (rb_ && UseRBMovePosition)
        rb_->MovePosition(next);
    else if (rb_)
        rb_->SetPosition(next);
    else
        GetTransform().SetPosition(next);
}

}  // namespace Velk
