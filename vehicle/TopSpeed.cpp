#include "vehicle/TopSpeed.h"

#include <algorithm>
#include <cmath>

namespace Velk {

namespace {
// Enough for the hold time at far more readings a second than any run takes.
constexpr std::size_t kMaxSamples = 1024;
}  // namespace

TopSpeed::TopSpeed(float holdSeconds) : hold_(std::isfinite(holdSeconds) && holdSeconds > 0.0f ? holdSeconds : 0.0f) {}

void TopSpeed::Reset() {
    now_ = 0.0;
    started_ = false;
    start_ = 0.0;
    top_ = 0.0f;
    window_.clear();
}

float TopSpeed::Held() const {
    if (!started_ || window_.empty() || now_ - start_ < static_cast<double>(hold_)) return 0.0f;
    float low = window_.front().speed;
    for (const Sample& s : window_) low = std::min(low, s.speed);
    return low;
}

float TopSpeed::Add(float speed, float dt) {
    if (!(speed > 0.0f) || !std::isfinite(speed)) speed = 0.0f;
    const bool advances = std::isfinite(dt) && dt > 0.0f;
    if (advances) now_ += static_cast<double>(dt);
    if (!started_) {
        started_ = true;
        start_ = now_;
    }
    if (!advances && !window_.empty()) {
        // Two readings at one instant: the lower is what the car held.
        window_.back().speed = std::min(window_.back().speed, speed);
    } else {
        window_.push_back({now_, speed});
    }
    // Keep the last reading at or before the window's start: it holds until the next one,
    // so a lone reading after a long frame still needs the one before it to agree.
    const double from = now_ - static_cast<double>(hold_);
    while (window_.size() > 1 && (window_[1].at <= from || window_.size() > kMaxSamples)) window_.pop_front();
    top_ = std::max(top_, Held());
    return top_;
}

}  // namespace Velk
