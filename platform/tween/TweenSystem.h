#pragma once
// The engine system that plays tweens, and the factories that make them.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/EngineSystem.h"
#include "platform/tween/Tween.h"

namespace platform {

class Transform;

// Advances every tween once per frame, before the behaviours' updates, with
// the scaled or the unscaled frame time.
class TweenSystem final : public EngineSystem {
public:
    // The current world's system, added on first use.
    static TweenSystem& Get();

    void OnFrameBegin() override;
    // One step by hand (OnFrameBegin uses the clocks of the frame).
    void Update(float scaledDelta, float unscaledDelta);

    Tween Add(std::shared_ptr<detail::TweenCore> core);
    // Tweens (also inside sequences) whose target is `target`. Returns how many.
    int Kill(const Trackable& target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Trackable& target) const;
    int ActiveCount() const;

private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    int updating_ = 0;
};

// Factories. Each tween starts on the next frame from the value the target has then.
// A zero duration completes at that first update, with no time elapsed and
// even at time scale 0, rather than inside the factory: completing there
// would run before an OnComplete chained onto the returned handle exists.
struct Tweens {
    // A plain number through a setter, from -> to. Bind an owner so the setter
    // is never called after the owner is destroyed.
    static Tween To(std::function<void(float)> setter, float from, float to, float duration);
    static Tween To(const Trackable& owner, std::function<void(float)> setter, float from, float to, float duration);
    // From the getter's value when the tween starts.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween LocalMove(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration) { return Scale(t, Vector3(to, to, to), duration); }
    // Euler angles in degrees, interpolated per axis from the current angles:
    // 0 -> 720 turns twice.
    static Tween Rotate(Transform& t, Vector3 eulerTo, float duration);
    static Tween LocalRotate(Transform& t, Vector3 eulerTo, float duration);

    // Calls fn after `seconds`; bound to an owner when given.
    static Tween DelayedCall(float seconds, std::function<void()> fn, const Trackable* owner = nullptr);
    static Sequence CreateSequence();

    static int Kill(const Trackable& target, bool complete = false) { return TweenSystem::Get().Kill(target, complete); }
    static int KillAll(bool complete = false) { return TweenSystem::Get().KillAll(complete); }
    static bool IsTweening(const Trackable& target) { return TweenSystem::Get().IsTweening(target); }

    // A value tween on `target`: capture reads the start, apply writes at eased t.
    // The building block of the factories above and of the UI ones.
    static Tween Make(const Trackable* target, float duration, std::function<void()> capture,
                      std::function<void(float)> apply);
};

}  // namespace platform
