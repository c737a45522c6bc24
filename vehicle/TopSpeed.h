#pragma once
// A run's top speed as the car drove it: the fastest speed held for a short
// while. One physics step can read hundreds of m/s (a contact pushing an
// overlap apart, a teleport); no car drives that, and it must not count.
#include <cstddef>
#include <deque>

namespace Velk {

class TopSpeed {
public:
    // Readings must stay at or above a speed this long for it to count.
    static constexpr float kHoldSeconds = 0.12f;

    explicit TopSpeed(float holdSeconds = kHoldSeconds);

    // A reading after `dt` seconds (any unit of speed). A reading that is not a
    // number, or negative, counts as standing still. Returns the top so far.
    float Add(float speed, float dt);
    float Top() const { return top_; }
    // The speed held over the last hold time (0 until that much time has passed).
    float Held() const;
    void Reset();

private:
    struct Sample {
        double at;
        float speed;
    };
    float hold_;
    double now_ = 0.0;
    bool started_ = false;
    double start_ = 0.0;
    float top_ = 0.0f;
    // Readings of the last hold time, speeds rising from front to back (a running minimum).
    std::deque<Sample> window_;
};

}  // namespace Velk
