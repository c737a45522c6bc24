#include "vehicle/AntiLockBrake.h"

#include <algorithm>
#include <cmath>

namespace Velk {

namespace {
// Per second, per unit of slip share under the target: how fast the trim creeps up.
constexpr float kApplyRate = 2.0f;
// A runaway wheel: the trim drops by this much, and for that step the brake is
// let down to this share of the peak torque, enough to spin the wheel back up.
constexpr float kBackOff = 0.05f;
constexpr float kReleaseShare = 0.8f;

bool Finite(float v) { return std::isfinite(v); }
}  // namespace

float AntiLockBrake::TargetShare(float strength) {
    const float s = std::clamp(Finite(strength) ? strength : 0.0f, 0.0f, 1.0f);
    return kTargetShare + (1.0f - s);
}

void AntiLockBrake::Reset() {
    gain_ = 1.0f;
    active_ = false;
}

float AntiLockBrake::Limit(const Reading& r, float requested, float strength, float step) {
    const bool usable = strength > 0.0f && requested > 0.0f && r.grounded && r.peakSlip > 0.0f && r.peakTorque > 0.0f &&
                        Finite(r.slip) && Finite(r.peakTorque) && Finite(r.speed) && std::fabs(r.speed) > kMinSpeed &&
                        step > 0.0f && Finite(step);
    if (!usable) {
        // Airborne, stopping or off: the next stop starts from the tyre's peak again.
        gain_ = 1.0f;
        active_ = false;
        return requested;
    }
    const float share = std::fabs(r.slip) / r.peakSlip;
    const float target = TargetShare(strength);
    // A wheel well under the peak is not near locking: its brake passes as it is.
    const bool wasActive = active_;
    active_ = false;
    if (!wasActive && share < kEngageShare) return requested;
    float release = kMaxGain;
    if (share > std::max(target, kRunawayShare)) {
        gain_ -= kBackOff;
        release = kReleaseShare;
    } else if (share < target && requested > gain_ * r.peakTorque) {
        // Only while the limit holds the brake back: a brake still building up
        // must not wind the trim up past the peak.
        gain_ += kApplyRate * (target - share) * step;
    }
    gain_ = std::clamp(gain_, kMinGain, kMaxGain);
    const float allowed = std::min(gain_, release) * r.peakTorque;
    if (allowed >= requested) return requested;
    active_ = true;
    return allowed;
}

}  // namespace Velk
