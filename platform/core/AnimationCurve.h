#pragma once
// Keyframed float curve. Each segment between two keys is a cubic: Hermite
// when neither side is weighted, otherwise a 2D cubic Bezier whose handles lie
// weight * segment length along the tangents, solved for time. Outside the key
// range the curve holds the end values.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace platform {

enum class WeightedMode : std::int32_t { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
    static constexpr float kDefaultWeight = 1.0f / 3.0f;

    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float inWeight = kDefaultWeight;
    float outWeight = kDefaultWeight;
    WeightedMode weightedMode = WeightedMode::None;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
    // Giving weights turns them on for both sides.
    constexpr Keyframe(float t, float v, float in, float out, float inW, float outW)
        : time(t), value(v), inTangent(in), outTangent(out), inWeight(inW), outWeight(outW),
          weightedMode(WeightedMode::Both) {}

    bool InWeighted() const { return (static_cast<int>(weightedMode) & 1) != 0; }
    bool OutWeighted() const { return (static_cast<int>(weightedMode) & 2) != 0; }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) { SetKeys(std::vector<Keyframe>(keys)); }
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // Straight line from (t0, v0) to (t1, v1); equal times give one key at (t0, v0).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for an empty curve, the key's value for one key, end values outside the
    // range, exact key values at key times. An infinite tangent on either side of
    // a segment holds the left key's value until the right key (a step). A NaN
    // time reads the first key. Allocation-free.
    float Evaluate(float time) const;

    // Inserts in time order; -1 (and no change) if a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key `index` and re-sorts; returns the key's new index, or -1 for a
    // bad index. If another key already holds the new time, the old time is kept.
    int MoveKey(int index, const Keyframe& key);
    // False for a bad index.
    bool RemoveKey(int index);
    // Sorted by time (stable, so equal times keep their order).
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }
    // A default key for a bad index.
    Keyframe operator[](int index) const;

    // Sets key i's in and out tangents to one slope blended from the slopes to
    // its neighbours: weight 0 averages them, 1 uses the incoming slope only,
    // -1 the outgoing one (clamped to [-1, 1]). End keys use their one neighbour.
    void SmoothTangents(int index, float weight);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace platform
