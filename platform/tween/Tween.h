#pragma once
// Tweens: values animated over time by the TweenSystem.
//
//   Tweens::Scale(panel.GetTransform(), Vector3::one, 0.25f).SetEase(Ease::OutBack).OnComplete([] { ... });
//
// A handle is a cheap copy; once the tween has completed or been killed every
// setter is ignored. A tween bound to a target (the object it animates) dies
// silently, callbacks and all, when the target is destroyed.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

namespace platform {

enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenCore;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // True until it completes or is killed. A default handle is not active.
    bool IsActive() const;
    bool IsComplete() const;
    bool IsPlaying() const;
    bool IsSequenced() const;  // owned by a sequence

    // Setters take effect before the tween starts; most also work while it runs.
    Tween& SetEase(Ease ease);
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // loops: -1 for ever; 0 and 1 both play once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Unscaled time ignores the time scale (pause menus at time scale 0).
    Tween& SetUnscaledTime(bool unscaled = true);
    Tween& SetTarget(const Trackable& target);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    void Pause();
    void Play();
    // Kill stops it where it is; with complete it first jumps to the end
    // (the end value is applied and OnComplete runs).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // One loop, without the delay.
    float Duration() const;
    // Time played since the delay ended, over all loops.
    float Elapsed() const;
    int CompletedLoops() const;

    const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

protected:
    std::shared_ptr<detail::TweenCore> core_;
};

// Tweens and callbacks laid out on one timeline. Added tweens leave the
// system's own list: the sequence plays them.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    // After everything added so far.
    Sequence& Append(const Tween& tween);
    // At the start of the last appended or inserted item.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

namespace detail {

struct TweenCore {
    virtual ~TweenCore() = default;

    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    std::optional<AnimationCurve> curve;
    bool unscaled = false;
    std::shared_ptr<const Lifeline> targetLine;
    const void* targetKey = nullptr;

    std::function<void()> onStart, onUpdate, onComplete, onKill;
    // Reads the start values when the tween starts.
    std::function<void()> capture;
    // Writes the value at eased progress.
    std::function<void(float)> apply;

    float delayElapsed = 0.0f;
    float position = 0.0f;  // after the delay, over all loops
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool paused = false;
    bool sequenced = false;

    bool Active() const { return !completed && !killed; }
    bool TargetDead() const { return targetLine && !targetLine->alive; }
    // Total play time after the delay; infinity for endless loops.
    float TotalDuration() const;
    float EasedAt(float t) const;

    // Advances the clock (top-level tweens): delay first, then play.
    void Step(float dt);
    // Plays to a time measured from the end of the delay.
    virtual void GotoPosition(float p);
    // Inside a sequence: time from the child's insert point, delay included.
    void GotoLocal(float local);
    // Restarts a loop of an enclosing sequence: play state back to 0, start values kept.
    virtual void Rewind();
    void Finish();  // OnComplete once
    void KillNow();
    virtual void KillTarget(const void* key, bool complete, int& count);
};

struct SequenceCore final : TweenCore {
    struct Item {
        std::shared_ptr<TweenCore> tween;
        float at = 0.0f;
    };
    std::vector<Item> items;
    float lastInsert = 0.0f;
    int loopsDone = 0;
    float renderedTo = 0.0f;  // loop time already played

    void Add(std::shared_ptr<TweenCore> t, float at);
    void GotoPosition(float p) override;
    void Rewind() override;
    void KillTarget(const void* key, bool complete, int& count) override;

private:
    void RenderLoop(float loopTime);
};

}  // namespace detail
}  // namespace platform
