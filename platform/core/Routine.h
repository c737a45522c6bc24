#pragma once
// Routines: C++20 coroutines owned by an object and resumed by the main loop
// in the phase of the frame their wait names.
//
//   Routine Blink() {
//       while (true) { Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   StartRoutine(Blink());
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

enum class WaitKind {
    None,          // just started or finished
    NextFrame,     // after the next frame's updates
    FixedStep,     // after the next physics step
    EndOfFrame,    // after rendering of this frame
    Seconds,       // scaled game time, checked after updates
    RealSeconds,   // unscaled time, checked after updates
    Until,         // predicate, checked after updates
};

struct WaitInfo {
    WaitKind kind = WaitKind::None;
    std::int64_t frame = 0;  // frame of the suspension
    double until = 0.0;
    std::function<bool()> predicate;
};

class RoutineScheduler;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        WaitInfo wait;
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { Handle h = h_; h_ = {}; return h; }

    // co_await on a routine runs it under the same owner and waits for its end.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    void Reset() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

// Stops nothing by itself; tells whether a started routine still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    bool operator==(const RoutineHandle& o) const { return state_.lock() == o.state_.lock(); }
    std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

struct RoutineState {
    Routine::Handle handle;
    std::shared_ptr<const Lifeline> owner;
    const void* ownerKey = nullptr;
    RoutineScheduler* scheduler = nullptr;
    bool stopped = false;
    bool running = false;  // inside resume
    bool finished = false;
};

// Awaitables. Each records what it waits for; the scheduler files the routine.
void SuspendFor(Routine::Handle h, WaitKind kind);
template <WaitKind Kind>
struct PhaseWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SuspendFor(h, Kind); }
    void await_resume() const noexcept {}
};
using NextFrame = PhaseWait<WaitKind::NextFrame>;
using WaitForFixedUpdate = PhaseWait<WaitKind::FixedStep>;
using WaitForEndOfFrame = PhaseWait<WaitKind::EndOfFrame>;
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// What a condition wait accepts. GCC 12 miscompiles a lambda made inside a
// co_await expression when a by-value capture needs a destructor: the capture
// is built in one slot of the coroutine frame, the closure in another, and
// both are destroyed, so `co_await WaitUntil([shared] {...})` drops one
// reference too many and frees what the routine still reads. The closure is
// made at the call site, before any awaiter sees it, so no awaiter can mend
// that; these waits take only callables that may be copied bit for bit and
// need no destructor. Capture pointers, references or `this` to state the
// routine keeps in its locals, or pass a named std::function (built outside
// the co_await expression).
template <class F>
concept WaitPredicate =
    std::is_invocable_r_v<bool, std::remove_reference_t<F>&> &&
    ((std::is_lvalue_reference_v<F> && std::is_same_v<std::remove_cvref_t<F>, std::function<bool()>>) ||
     std::is_trivially_copyable_v<std::remove_cvref_t<F>>);

struct WaitUntil {
    template <WaitPredicate F>
    explicit WaitUntil(F&& p) : predicate(std::forward<F>(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitWhile {
    template <WaitPredicate F>
    explicit WaitWhile(F&& p) : predicate(std::forward<F>(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || !predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct Routine::Awaiter {
    Routine child;
    RoutineHandle started;
    bool await_ready() const noexcept { return !child.Valid(); }
    bool await_suspend(Routine::Handle parent);
    void await_resume() const noexcept {}
};

// Owns the running routines of one world. Not thread-safe: main thread only.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. The routine dies with its owner.
    RoutineHandle Start(Routine routine, const Trackable& owner);
    void Stop(const RoutineHandle& handle);
    void StopAll(const void* ownerKey);
    void StopEverything();

    void ResumeFrame();       // after updates
    void ResumeFixedStep();   // after each physics step's callbacks
    void ResumeEndOfFrame();  // after rendering
    std::size_t RunningCount() const;
    // The clocks were set back by these many seconds: waits end as far ahead as before.
    void ShiftClocks(double gameSeconds, double unscaledSeconds);

    // The scheduler whose routine is resuming now (for nested co_await).
    static RoutineScheduler* Current();
    // Files an already prepared routine and runs it to its first wait.
    RoutineHandle Adopt(std::shared_ptr<RoutineState> state);

private:
    friend void ResumeDueRoutines(RoutineScheduler&, WaitKind);
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Destroy(RoutineState& s);
    void Collect();
    std::vector<std::shared_ptr<RoutineState>> routines_;
    int resumeDepth_ = 0;
};

}  // namespace platform
