#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// The scheduler now resuming a routine on this thread, null outside Resume. Awaiting a child
// routine depends on it.
thread_local RoutineScheduler* t_current = nullptr;

void SetWait(Routine::Handle h, WaitKind kind, double until = 0.0, std::function<bool()> pred = {}) {
    WaitInfo& w = h.promise().wait;
    w.kind = kind;
    // Due compares this with the current frame so that timed waits last at least until the next
    // one.
    w.frame = Time::FrameCount();
    w.until = until;
    w.predicate = std::move(pred);
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing is how the exception's type is recovered. Returning normally then ends this
        // routine without passing the exception to the code that resumed it.
        throw;
    } catch (const std::exception& e) {
        Log::Error(Format("Routine stopped by an exception: {0}", e.what()));
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this), {}}; }

bool Routine::Awaiter::await_suspend(Routine::Handle parent) {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    RoutineState* ps = parent.promise().state;
    if (!scheduler || !ps || !ps->owner) {
        Log::Error("A routine awaited another outside a running routine; it was not started");
        // Returning false from await_suspend lets the parent carry on at once instead of
        // suspending.
        return false;
    }
    // The child shares the parent's owner, so it stops when the parent's owner dies.
    auto h = child.Release();
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = ps->owner;
    // Sharing the key as well lets StopAll on the owner reach awaited children.
    state->ownerKey = ps->ownerKey;
    h.promise().state = state.get();
    started = scheduler->Adopt(std::move(state));
    // Adopt has already run the child to its first wait, so a child that never waits is finished
    // here and the parent need not suspend.
    if (!started.IsRunning()) return false;
    RoutineHandle watch = started;
    // The predicate turns true when the child finishes or is stopped, so stopping a child also
    // releases its parent.
    SetWait(parent, WaitKind::Until, 0.0, [watch] { return !watch.IsRunning(); });
    return true;
}

void SuspendFor(Routine::Handle h, WaitKind kind) { SetWait(h, kind); }
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    // The deadline is absolute and fixed when the wait begins. This one follows game time, the
    // realtime variant unscaled time.
    SetWait(h, WaitKind::Seconds, Time::GameTime() + static_cast<double>(seconds));
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    SetWait(h, WaitKind::RealSeconds, Time::UnscaledTime() + static_cast<double>(seconds));
}
void WaitUntil::await_suspend(Routine::Handle h) { SetWait(h, WaitKind::Until, 0.0, std::move(predicate)); }
void WaitWhile::await_suspend(Routine::Handle h) {
    auto p = std::move(predicate);
    // The condition is inverted so that both predicate waits share the Until kind.
    SetWait(h, WaitKind::Until, 0.0, [p] { return !p(); });
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    // Running means not yet ended, so a routine suspended in a wait counts. An expired state reads
    // as not running.
    return s && !s->finished && !s->stopped && s->owner && s->owner->alive;
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineScheduler* RoutineScheduler::Current() { return t_current; }

RoutineHandle RoutineScheduler::Start(Routine routine, const Trackable& owner) {
    if (!routine.Valid()) return {};
    if (!owner.IsAlive()) {
        Log::Error("A routine could not be started because its owner is destroyed");
        return {};
    }
    // From here the frame is freed through the state, not through the Routine object.
    auto h = routine.Release();
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = owner.GetLifeline();
    state->ownerKey = &owner;
    h.promise().state = state.get();
    return Adopt(std::move(state));
}

RoutineHandle RoutineScheduler::Adopt(std::shared_ptr<RoutineState> state) {
    state->scheduler = this;
    // Listed before it first runs, so StopAll can find it even when called from inside the
    // routine. The returned handle may already be finished.
    routines_.push_back(state);
    RoutineHandle handle(state);
    Resume(state);
    return handle;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    // Resuming a coroutine that is already executing is undefined behaviour, hence the running
    // test.
    if (s->finished || s->stopped || s->running) return;
    if (!s->owner || !s->owner->alive) {
        s->stopped = true;
        Destroy(*s);
        return;
    }
    // Saved and restored because a routine may start another, which nests Resume calls.
    RoutineScheduler* previous = t_current;
    t_current = this;
    ++resumeDepth_;
    s->running = true;
    // Clears the old deadline and predicate before the body runs and sets its next wait.
    s->handle.promise().wait = WaitInfo{};
    s->handle.resume();
    s->running = false;
    --resumeDepth_;
    t_current = previous;
    // Completes a stop requested while the routine was executing, when Destroy had to return
    // early.
    if (s->handle.done() || s->stopped) Destroy(*s);
}

void RoutineScheduler::Destroy(RoutineState& s) {
    if (s.running) return;  // the routine stopped itself; freed when it suspends
    if (s.handle) {
        s.handle.destroy();
        s.handle = {};
    }
    s.finished = true;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.Lock();
    // Handles belonging to another scheduler are ignored.
    if (!s || s->scheduler != this) return;
    s->stopped = true;
    Destroy(*s);
}

void RoutineScheduler::StopAll(const void* ownerKey) {
    for (auto& s : routines_) {
        // Entries are marked here, not erased, since Collect does the removal.
        if (s->ownerKey == ownerKey && !s->finished) {
            s->stopped = true;
            Destroy(*s);
        }
    }
}

void RoutineScheduler::StopEverything() {
    // Copy: destroying a frame may release the last reference held elsewhere.
    auto all = routines_;
    for (auto& s : all) {
        s->stopped = true;
        s->running = false;
        Destroy(*s);
    }
    routines_.clear();
}

std::size_t RoutineScheduler::RunningCount() const {
    std::size_t n = 0;
    for (const auto& s : routines_) n += !s->finished && !s->stopped && s->owner && s->owner->alive;
    return n;
}

void RoutineScheduler::ShiftClocks(double gameSeconds, double unscaledSeconds) {
    for (auto& s : routines_) {
        if (s->finished || !s->handle) continue;
        WaitInfo& w = s->handle.promise().wait;
        if (w.kind == WaitKind::Seconds) w.until -= gameSeconds;
        if (w.kind == WaitKind::RealSeconds) w.until -= unscaledSeconds;
    }
}

void RoutineScheduler::Collect() {
    // Removal waits while a routine is executing, because the call may come from a pass nested
    // inside another loop over the list. A later pass picks it up.
    if (resumeDepth_ > 0) return;
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) {
        // Frees routines whose owner died during a wait that might never come due.
        if (!s->finished && (!s->owner || !s->owner->alive) && !s->running) {
            s->stopped = true;
            if (s->handle) { s->handle.destroy(); s->handle = {}; }
            s->finished = true;
        }
        return s->finished;
    });
}

namespace {
bool Due(const WaitInfo& w, WaitKind phase) {
    switch (phase) {
        case WaitKind::FixedStep:
        case WaitKind::EndOfFrame:
            // These phases compare the kind alone, with no frame check.
            return w.kind == phase;
        case WaitKind::NextFrame:
            switch (w.kind) {
                case WaitKind::NextFrame: return Time::FrameCount() > w.frame;
                // A wait set in frame 10 is due in frame 11 at the earliest, so even zero seconds
                // skips to the next frame.
                case WaitKind::Seconds: return Time::FrameCount() > w.frame && Time::GameTime() >= w.until;
                case WaitKind::RealSeconds:
                    return Time::FrameCount() > w.frame && Time::UnscaledTime() >= w.until;
                // There is no frame check here, so a predicate can release its routine in the
                // frame that set it. It is called once per frame pass while waiting.
                case WaitKind::Until: return !w.predicate || w.predicate();
                default: return false;
            }
        default:
            return false;
    }
}
}  // namespace

void ResumeDueRoutines(RoutineScheduler& self, WaitKind phase) {
    // Resumed routines may add to the list, so the loop walks a copy; newcomers are first tested
    // in the next pass. A child is listed after its parent, so when it ends in this pass the
    // parent, already tested, continues no earlier than the next frame pass.
    auto snapshot = self.routines_;
    for (auto& s : snapshot) {
        // Checked again for each entry because a routine resumed earlier in this pass may have
        // stopped this one.
        if (s->finished || s->stopped || s->running || !s->handle) continue;
        if (Due(s->handle.promise().wait, phase)) self.Resume(s);
    }
    self.Collect();
}

void RoutineScheduler::ResumeFrame() { ResumeDueRoutines(*this, WaitKind::NextFrame); }
void RoutineScheduler::ResumeFixedStep() { ResumeDueRoutines(*this, WaitKind::FixedStep); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeDueRoutines(*this, WaitKind::EndOfFrame); }

}  // namespace platform
