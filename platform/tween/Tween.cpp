/*
 * Plays tweens and sequences of tweens. Tween is a handle on a shared core, and its setters do
 * nothing once the tween is inactive. Step turns frame time into an absolute position, and
 * GotoPosition renders that position, runs the callbacks and finishes the tween at its end. A
 * sequence drives its children through GotoLocal with times on its own clock, so children must be
 * added before the sequence starts.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Mathf.h"

namespace platform {

// ------------------------------------------------------------------ handle

bool Tween::IsActive() const { return core_ && core_->Active() && !core_->TargetDead(); }
bool Tween::IsComplete() const { return core_ && core_->completed; }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }
bool Tween::IsSequenced() const { return core_ && core_->sequenced; }

Tween& Tween::SetEase(Ease ease) {
    // The curve has to be dropped, because EasedAt prefers it to the ease.
    if (IsActive()) { core_->ease = ease; core_->curve.reset(); }
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (IsActive()) core_->curve = curve;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // A delay can change only before the start; negative and non-finite values become 0.
    if (IsActive() && !core_->started) core_->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (IsActive()) {
        // Any negative count becomes -1, meaning endless, and 0 is raised to one loop.
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (IsActive()) core_->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetTarget(const Trackable& target) {
    if (IsActive()) {
        core_->targetLine = target.GetLifeline();
        // The address serves as the identity that KillTarget compares.
        core_->targetKey = &target;
    }
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (IsActive()) core_->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (IsActive()) core_->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (IsActive()) core_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (IsActive()) core_->onKill = std::move(fn);
    return *this;
}
void Tween::Pause() {
    if (IsActive()) core_->paused = true;
}
void Tween::Play() {
    if (IsActive()) core_->paused = false;
}
// With complete set, the tween first jumps to its end, so the final value and the completion
// callbacks happen. KillNow then runs only if that jump left the tween active.
void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        float total = core_->TotalDuration();
        // An endless tween completes the loop it is in.
        if (!std::isfinite(total)) {
            float d = core_->duration;
            // With duration 2 and position 5, floor(2.5) + 1 = 3 loops give a total of 6. Storing
            // 3 in loops makes TotalDuration finite, so GotoPosition can recognise the end.
            total = d > 0.0f ? (std::floor(core_->position / d) + 1.0f) * d : 0.0f;
            core_->loops = d > 0.0f ? static_cast<int>(total / d) : 1;
        }
        // Counts the delay as served, since the jump skips it.
        core_->delayElapsed = core_->delay;
        core_->GotoPosition(total);
    }
    if (core_->Active()) core_->KillNow();
}
float Tween::Duration() const { return core_ ? core_->duration : 0.0f; }
float Tween::Elapsed() const { return core_ ? core_->position : 0.0f; }
int Tween::CompletedLoops() const {
    if (!core_) return 0;
    // A zero-length tween has no loops to divide by, so completion itself counts as the one loop.
    if (core_->duration <= 0.0f) return core_->completed ? 1 : 0;
    return static_cast<int>(std::floor(core_->position / core_->duration));
}

// ---------------------------------------------------------------- sequence

namespace {
// Gives null for an empty handle or a core that is not a sequence; callers check for that.
std::shared_ptr<detail::SequenceCore> AsSequence(const std::shared_ptr<detail::TweenCore>& c) {
    return std::dynamic_pointer_cast<detail::SequenceCore>(c);
}
bool Addable(const std::shared_ptr<detail::SequenceCore>& s, const Tween& t) {
    // A tween plays in one place only: not twice, not in itself, not once started.
    return s && s->Active() && !s->started && t.IsActive() && !t.IsSequenced() && !t.Core()->started &&
           t.Core() != s;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    auto s = AsSequence(core_);
    // The current duration is the end of the timeline, so the new tween follows everything added
    // so far.
    if (Addable(s, tween)) s->Add(tween.Core(), s->duration);
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    auto s = AsSequence(core_);
    // Starts together with the latest addition. After a 2 s Append at 0, joining a 3 s tween puts
    // it at 0 as well, and the next Append lands at 3.
    if (Addable(s, tween)) s->Add(tween.Core(), s->lastInsert);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    auto s = AsSequence(core_);
    if (Addable(s, tween)) s->Add(tween.Core(), std::isfinite(atSeconds) ? std::max(0.0f, atSeconds) : 0.0f);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    auto s = AsSequence(core_);
    // No item is added; a longer duration alone pushes the next Append back.
    if (s && !s->started && std::isfinite(seconds) && seconds > 0.0f) s->duration += seconds;
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto s = AsSequence(core_);
    if (s) return InsertCallback(s->duration, std::move(fn));
    return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    auto s = AsSequence(core_);
    if (!s || !s->Active() || s->started) return *this;
    // A callback is a child core with nothing to apply, whose completion runs fn. Add records its
    // time in lastInsert, so a following Join starts at the callback's time.
    auto cb = std::make_shared<detail::TweenCore>();
    cb->onComplete = std::move(fn);
    s->Add(cb, std::isfinite(atSeconds) ? std::max(0.0f, atSeconds) : 0.0f);
    return *this;
}

namespace detail {

// ------------------------------------------------------------------- core

float TweenCore::TotalDuration() const {
    // An endless tween of zero length totals 0 rather than infinity, so it finishes at once.
    if (loops < 0) return duration > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
    return duration * static_cast<float>(std::max(1, loops));
}

float TweenCore::EasedAt(float t) const {
    if (curve) return curve->Evaluate(t);
    return Evaluate(ease, t);
}

// Advances by one frame. onStart waits for the delay, because GotoPosition is not reached until
// the delay has passed.
void TweenCore::Step(float dt) {
    if (!Active() || paused) return;
    // The negated comparison also catches NaN; bad frame times count as 0.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed < delay) return;
        // With a delay of 0.5, 0.4 already elapsed and dt 0.25, the sum is 0.65 and 0.15 is left
        // to play.
        dt = delayElapsed - delay;  // the rest of the frame plays
        delayElapsed = delay;
    }
    GotoPosition(position + dt);
}

// Renders an absolute position in a fixed order: first-time start, apply, onUpdate, finish.
// Callbacks may kill the tween, so Active is checked again after them.
void TweenCore::GotoPosition(float p) {
    if (!Active()) return;
    // Sets the flag directly, so neither apply nor onKill runs for a dead target.
    if (TargetDead()) { killed = true; return; }
    if (!started) {
        started = true;
        // capture runs on the first rendered position, not at creation, and before onStart. Rewind
        // leaves started set, so it happens once.
        if (capture) capture();
        if (onStart) onStart();
        if (!Active()) return;  // killed from its own callback
    }
    const float total = TotalDuration();
    p = std::clamp(p, 0.0f, total);
    position = p;
    // Stays 1 for a zero-length tween and at the very end, where the loop remainder would
    // otherwise be 0.
    float t = 1.0f;
    bool odd = false;
    if (duration > 0.0f) {
        if (p >= total) {
            // The last loop's parity decides where a yoyo rests: two loops give (2 - 1) % 2 = 1,
            // so it ends at its starting value.
            odd = (std::max(1, loops) - 1) % 2 == 1;
        } else {
            float loop = std::floor(p / duration);
            // With duration 2, position 3 lies in loop 1 with t = 0.5, an odd loop that yoyo plays
            // backwards.
            t = (p - loop * duration) / duration;
            odd = static_cast<long long>(loop) % 2 == 1;
        }
    }
    // Reversing before the easing makes the way back retrace the same curve.
    if (loopType == LoopType::Yoyo && odd) t = 1.0f - t;
    if (apply) apply(EasedAt(t));
    if (onUpdate) onUpdate();
    if (p >= total && Active()) Finish();
}

// Positions a child from its parent's clock, where local counts from the child's insertion time
// and includes its delay. Step is bypassed, so the child's own pause flag is not consulted.
void TweenCore::GotoLocal(float local) {
    if (!Active()) return;
    if (local < delay) return;
    delayElapsed = delay;
    float p = local - delay;
    // A parent's clock sums floats: a hair short of the end is the end.
    const float total = TotalDuration();
    // The tolerance grows with length: for a total of 10 it is 0.0001, and for totals up to 1 it
    // is 0.00001.
    if (std::isfinite(total) && p >= total - 1e-5f * std::max(1.0f, total)) p = total;
    GotoPosition(p);
}

// Makes a finished child playable again for the parent's next loop, without applying any value. A
// killed tween stays killed.
void TweenCore::Rewind() {
    if (killed) return;
    completed = false;
    position = 0.0f;
}

void TweenCore::Finish() {
    // Set before the callback, so that IsComplete is already true inside it.
    completed = true;
    if (onComplete) onComplete();
}

void TweenCore::KillNow() {
    killed = true;
    if (onKill) onKill();
}

void TweenCore::KillTarget(const void* key, bool complete, int& count) {
    if (!Active() || targetKey != key) return;
    if (complete) {
        float total = TotalDuration();
        // An endless tween has no end to jump to, so here it is killed where it stands.
        if (std::isfinite(total)) {
            delayElapsed = delay;
            GotoPosition(total);
        }
    }
    if (Active()) KillNow();
    ++count;
}

void SequenceCore::Add(std::shared_ptr<TweenCore> t, float at) {
    t->sequenced = true;
    // For a child at 1 with delay 0.5 and two loops of 2 s, the span is 4.5 and the sequence lasts
    // at least 5.5. An endless child counts as one loop. This must be read before t is moved into
    // items.
    float span = t->delay + (std::isfinite(t->TotalDuration()) ? t->TotalDuration() : t->duration);
    if (t->loops < 0) t->loops = 1;  // an endless child would never let the sequence end
    items.push_back({std::move(t), at});
    // The stable sort keeps children with equal times in the order they were added.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
    lastInsert = at;
    duration = std::max(duration, at + span);
}

void SequenceCore::RenderLoop(float loopTime) {
    // A long frame stops at every start and end on the way, so callbacks keep timeline order.
    std::vector<float> stops;
    // Gathers only the times strictly between the last rendered time and the new one. For children
    // on 0 to 1 and 1 to 2, a frame from 0.5 to 1.5 stops at 1, where the first ends before the
    // second begins, and then at 1.5.
    for (const auto& item : items) {
        float start = item.at + item.tween->delay;
        float end = start + item.tween->TotalDuration();
        for (float s : {start, end})
            if (s > renderedTo && s < loopTime) stops.push_back(s);
    }
    std::sort(stops.begin(), stops.end());
    stops.push_back(loopTime);
    for (float stop : stops) {
        for (auto& item : items) {
            // A child's callback can kill the sequence, which must stop the remaining children
            // too.
            if (!Active()) return;
            if (stop < item.at) continue;
            item.tween->GotoLocal(stop - item.at);
        }
    }
    renderedTo = loopTime;
}

// Splits the position into whole loops and a remainder. Each finished loop is rendered to its end,
// then the children are rewound for the next.
void SequenceCore::GotoPosition(float p) {
    if (!Active()) return;
    if (TargetDead()) { killed = true; return; }
    if (!started) {
        started = true;
        if (onStart) onStart();
        if (!Active()) return;
    }
    const float total = TotalDuration();
    p = std::clamp(p, 0.0f, total);
    if (duration <= 0.0f) {
        position = p;
        // An empty timeline still renders once, so that callbacks placed at 0 run before the
        // sequence finishes.
        RenderLoop(0.0f);
        if (onUpdate) onUpdate();
        if (Active()) Finish();
        return;
    }
    // Finish each loop crossed before starting the next, so every child completes in order.
    int target = p >= total ? std::max(1, loops) - 1 : static_cast<int>(std::floor(p / duration));
    // With duration 2, three loops and position 5, target is 2: two loops play out in full and the
    // third is rendered at 5 - 2 * 2 = 1.
    while (loopsDone < target && Active()) {
        RenderLoop(duration);
        ++loopsDone;
        // Without this reset the next loop would skip its early stops as already rendered.
        renderedTo = 0.0f;
        for (auto& item : items) item.tween->Rewind();
    }
    position = p;
    RenderLoop(p >= total ? duration : p - static_cast<float>(loopsDone) * duration);
    if (!Active()) return;
    if (onUpdate) onUpdate();
    if (p >= total && Active()) Finish();
}

// Resets the loop bookkeeping and the children, so a nested sequence replays from its first loop.
void SequenceCore::Rewind() {
    TweenCore::Rewind();
    loopsDone = 0;
    renderedTo = 0.0f;
    for (auto& item : items) item.tween->Rewind();
}

void SequenceCore::KillTarget(const void* key, bool complete, int& count) {
    // A match on the sequence ends the whole sequence; otherwise the children are searched and may
    // be killed singly. A null key does not match the sequence itself.
    if (targetKey == key && key) {
        TweenCore::KillTarget(key, complete, count);
        return;
    }
    for (auto& item : items) item.tween->KillTarget(key, complete, count);
}

}  // namespace detail
}  // namespace platform
