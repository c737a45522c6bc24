/*
 * Builds tweens and plays them. A factory packs a start reader and a value writer into a core, Add
 * lists the core and returns a handle to it, and Update steps the listed cores with the scaled or
 * unscaled delta. Callbacks can run inside Update, Kill and KillAll and may add tweens, so those
 * loops hold a copied pointer or a copied list. Finished cores leave the list when the outermost
 * Update ends.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace platform {

// A tween stays with the world that was current when it was made.
TweenSystem& TweenSystem::Get() {
    World& w = World::Current();
    if (auto* s = w.GetSystem<TweenSystem>()) return *s;
    return w.AddSystem(std::make_unique<TweenSystem>());
}

void TweenSystem::OnFrameBegin() { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void TweenSystem::Update(float scaledDelta, float unscaledDelta) {
    // Counts nested calls. If a callback calls Update, the inner call must not erase, as that
    // would shift the entries the outer loop still indexes.
    ++updating_;
    // Tweens made by a callback wait for the next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto core = tweens_[i];  // a callback may add tweens and reallocate the list
        if (core->sequenced || !core->Active()) continue;
        if (core->TargetDead()) {
            // Just the flag is set, so no callback runs for a destroyed target.
            core->killed = true;
            continue;
        }
        core->Step(core->unscaled ? unscaledDelta : scaledDelta);
    }
    --updating_;
    if (updating_ == 0)
        std::erase_if(tweens_, [](const auto& c) { return c->sequenced || !c->Active() || c->TargetDead(); });
}

Tween TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
    tweens_.push_back(core);
    return Tween(std::move(core));
}

int TweenSystem::Kill(const Trackable& target, bool complete) {
    int count = 0;
    auto snapshot = tweens_;
    // Sequenced tweens are skipped here because their sequence's KillTarget reaches them; handling
    // both would visit them twice.
    for (auto& c : snapshot)
        if (!c->sequenced) c->KillTarget(&target, complete, count);
    return count;
}

int TweenSystem::KillAll(bool complete) {
    int count = 0;
    auto snapshot = tweens_;
    for (auto& c : snapshot) {
        // Activity is checked again for each entry, since a callback of an earlier kill may have
        // ended this one. A sequence counts as one, whatever it holds.
        if (c->sequenced || !c->Active()) continue;
        Tween(c).Kill(complete);
        ++count;
    }
    return count;
}

bool TweenSystem::IsTweening(const Trackable& target) const {
    for (const auto& c : tweens_)
        if (!c->sequenced && c->Active() && !c->TargetDead() && c->targetKey == &target) return true;
    return false;
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    for (const auto& c : tweens_) n += !c->sequenced && c->Active() && !c->TargetDead();
    return n;
}

// --------------------------------------------------------------- factories

Tween Tweens::Make(const Trackable* target, float duration, std::function<void()> capture,
                   std::function<void(float)> apply) {
    auto core = std::make_shared<detail::TweenCore>();
    // Negative and non-finite durations become 0: both -1 and infinity give a tween that completes
    // at its first update.
    core->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    core->capture = std::move(capture);
    core->apply = std::move(apply);
    if (target) {
        // The key tells which object is animated and the lifeline whether it still exists; an
        // address alone could be reused by a later object.
        core->targetLine = target->GetLifeline();
        core->targetKey = target;
    }
    return TweenSystem::Get().Add(std::move(core));
}

Tween Tweens::To(std::function<void(float)> setter, float from, float to, float duration) {
    // Unclamped, so an overshooting ease shows: from 0 to 10 at eased progress 1.1 the setter gets
    // 11.
    return Make(nullptr, duration, nullptr, [setter = std::move(setter), from, to](float e) {
        if (setter) setter(Mathf::LerpUnclamped(from, to, e));
    });
}

Tween Tweens::To(const Trackable& owner, std::function<void(float)> setter, float from, float to, float duration) {
    return To(std::move(setter), from, to, duration).SetTarget(owner);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    // On the heap because two separate closures share it: capture fills it at the start, apply
    // reads it afterwards.
    auto from = std::make_shared<float>(0.0f);
    return Make(
        nullptr, duration, [getter = std::move(getter), from] { *from = getter ? getter() : 0.0f; },
        [setter = std::move(setter), from, to](float e) {
            if (setter) setter(Mathf::LerpUnclamped(*from, to, e));
        });
}

namespace {
// Capture and apply of a Vector3 property of a transform, guarded by a handle.
template <typename Get, typename Set>
Tween VectorTween(Transform& t, Vector3 to, float duration, Get get, Set set) {
    Ref<Transform> ref(t);
    auto from = std::make_shared<Vector3>();
    return Tweens::Make(
        &t, duration,
        [ref, from, get] {
            if (auto* tr = ref.Get()) *from = get(*tr);
        },
        [ref, from, to, set](float e) {
            if (auto* tr = ref.Get()) set(*tr, Vector3::LerpUnclamped(*from, to, e));
        });
}
}  // namespace

Tween Tweens::Move(Transform& t, Vector3 to, float duration) {
    return VectorTween(t, to, duration, [](Transform& x) { return x.Position(); },
                       [](Transform& x, Vector3 v) { x.SetPosition(v); });
}
Tween Tweens::LocalMove(Transform& t, Vector3 to, float duration) {
    return VectorTween(t, to, duration, [](Transform& x) { return x.LocalPosition(); },
                       [](Transform& x, Vector3 v) { x.SetLocalPosition(v); });
}
Tween Tweens::Scale(Transform& t, Vector3 to, float duration) {
    return VectorTween(t, to, duration, [](Transform& x) { return x.LocalScale(); },
                       [](Transform& x, Vector3 v) { x.SetLocalScale(v); });
}
Tween Tweens::Rotate(Transform& t, Vector3 eulerTo, float duration) {
    // The angles are plain numbers here: if the start reads 350 and the goal is 10, halfway is
    // 180, not the short way through 0.
    return VectorTween(t, eulerTo, duration, [](Transform& x) { return x.EulerAngles(); },
                       [](Transform& x, Vector3 v) { x.SetEulerAngles(v); });
}
Tween Tweens::LocalRotate(Transform& t, Vector3 eulerTo, float duration) {
    return VectorTween(t, eulerTo, duration, [](Transform& x) { return x.LocalEulerAngles(); },
                       [](Transform& x, Vector3 v) { x.SetLocalEulerAngles(v); });
}

// A tween of no length whose delay is the wait and whose OnComplete is the call. Killing it with
// complete therefore runs fn early.
Tween Tweens::DelayedCall(float seconds, std::function<void()> fn, const Trackable* owner) {
    return Make(owner, 0.0f, nullptr, nullptr).SetDelay(seconds).OnComplete(std::move(fn));
}

Sequence Tweens::CreateSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    TweenSystem::Get().Add(core);
    return Sequence(std::move(core));
}

}  // namespace platform
