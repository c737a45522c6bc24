/*
 * Holds the single clock state behind the static getters and checks new settings before storing
 * them, so a rejected value is logged and the old one stays in force.
 */
#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/Log.h"

namespace platform {

Time::State Time::s{};

// Within a physics step any positive scale gives the full fixed step, 0.02 even at scale 0.5, and
// scale 0 gives 0.
float Time::DeltaTime() { return s.inFixedStep ? s.fixedDelta * (s.timeScale > 0 ? 1.0f : 0.0f) : s.delta; }

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
    if (!(seconds >= 0.0001f) || !std::isfinite(seconds)) {
        Log::Error(Format("Time: fixed step {0} is out of range, keeping {1}", seconds, s.fixedDelta));
        return;
    }
    s.fixedDelta = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Error(Format("Time: maximum frame delta {0} is out of range", seconds));
        return;
    }
    s.maxDelta = seconds;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::Error(Format("Time: time scale {0} is out of range, keeping {1}", scale, s.timeScale));
        return;
    }
    s.timeScale = scale;
}

}  // namespace platform
