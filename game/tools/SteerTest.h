#pragma once
// The headless steering test: how each car answers the keyboard's full lock
// at speed. The keys go through the real input layer (axis ramp and the
// player's steering smoothing), the pedals hold the speed.
#include <optional>
#include <string>
#include <vector>

namespace Game {

// Full lock held from t = 0 at a steady speed.
struct SteerStepFigures {
    float speedKmh = 0.0f;
    float yawRate05 = 0.0f, yawRate10 = 0.0f;  // deg/s, at 0.5 s and 1 s
    float offset05 = 0.0f, offset10 = 0.0f;    // m off the straight line
    float lateralG10 = 0.0f;                   // speed × yaw rate at 1 s, in g
    float slip10 = 0.0f;                       // deg between the nose and the travel at 1 s (a spin grows it)
};

// A keyboard driver (full-lock keys only, a short look-ahead, a human's
// reaction time) moves one lane to the left, holds it, and comes back to the
// centre line.
struct LaneChangeFigures {
    float speedKmh = 0.0f;
    float lane = 0.0f;         // m, the sideways shift asked for
    float reached = -1.0f;     // s until the car is within 0.5 m of the lane; -1 never
    float overshoot = 0.0f;    // m past the lane
    float maxEdge = 0.0f;      // m from the centre line to the farthest body corner
    float endOffset = 0.0f;    // m off the centre line at the end
    float endHeading = 0.0f;   // deg at the end
    int keyPresses = 0;
    bool heldRoad = false;     // every corner on the road the whole time, back on the centre line
};

// Open-loop key sequences: full left for `left` s, then full right for `right` s, then nothing.
struct KeySequenceFigures {
    float speedKmh = 0.0f;
    float left = 0.0f, right = 0.0f;
    float maxEdge = 0.0f;    // m, over the run
    float endOffset = 0.0f;  // m, signed: negative is left
    float endHeading = 0.0f; // deg, signed: negative is left
};

// A side knock at speed (a sideways shove and a spin), throttle only for a
// reaction time, then the keyboard driver steers back to the centre line.
struct KnockFigures {
    float speedKmh = 0.0f;
    float headingAfter = 0.0f;  // deg the nose turned by the end of the hands-off time
    float yawRateEnd = 0.0f;    // deg/s then
    float maxEdge = 0.0f;       // m, over the run
    float offsetEnd = 0.0f;     // m off the line at the end
    bool heldRoad = false;
};

struct SteerTestResult {
    std::string car;
    std::vector<SteerStepFigures> steps;  // 50, 80, 120 km/h
    LaneChangeFigures laneChange;         // 80 km/h, 3.5 m
    KeySequenceFigures keys;              // 50 km/h, 0.6 s left then 1 s right
    KnockFigures knock;                   // 50 km/h
};

class SteerTest {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kRoadWidth = 14.0f;
    static constexpr float kStepSpeedsKmh[3] = {50.0f, 80.0f, 120.0f};

    static std::optional<SteerTestResult> Run(const std::string& carType);
    static std::optional<SteerStepFigures> StepSteer(const std::string& carType, float speedKmh);
    static std::optional<LaneChangeFigures> LaneChange(const std::string& carType, float speedKmh, float lane);
    static std::optional<KeySequenceFigures> Keys(const std::string& carType, float speedKmh, float left, float right);
    static std::optional<KnockFigures> Knock(const std::string& carType, float speedKmh);

    static std::string TableHeader();
    static std::string ToTableRows(const SteerTestResult& r);
    static std::string ToJson(const SteerTestResult& r);
};

}  // namespace Game
