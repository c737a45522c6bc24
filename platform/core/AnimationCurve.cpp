/*
 * Evaluates and edits a float curve stored as keys in time order. Evaluate deals with the ends and
 * exact key hits, finds the segment by binary search and passes it to EvaluateSegment, which uses
 * a Hermite cubic, or a Bezier with a numeric time solve when either facing side is weighted. The
 * searches in Evaluate, AddKey and MoveKey depend on the order, so the editing methods keep it.
 * SetKeys accepts equal times, while AddKey and MoveKey create no new ones.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"

namespace platform {

namespace {

// A NaN tangent counts as flat. Infinite ones don't get this far, because EvaluateSegment returns
// before using them.
double CleanTangent(float t) { return std::isnan(t) ? 0.0 : static_cast<double>(t); }

// Weights outside [0, 1] could fold the time axis back on itself; clamped, the
// segment's time is monotonic in its parameter.
double CleanWeight(float w) {
    if (std::isnan(w)) return Keyframe::kDefaultWeight;
    return std::clamp(static_cast<double>(w), 0.0, 1.0);
}

// Here s runs from 0 to 1, so m0 and m1 must already be multiplied by the segment's duration. At s
// = 0.5 the result is (v0 + v1) / 2 + (m0 - m1) / 8.
double Hermite(double s, double v0, double m0, double v1, double m1) {
    double s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * m1;
}

double Bezier(double u, double p0, double p1, double p2, double p3) {
    double v = 1.0 - u;
    return v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
}

// Derivative of Bezier with respect to u, needed for the Newton step.
double BezierSlope(double u, double p0, double p1, double p2, double p3) {
    double v = 1.0 - u;
    return 3 * (v * v * (p1 - p0) + 2 * v * u * (p2 - p1) + u * u * (p3 - p2));
}

// Parameter u in [0, 1] where the normalised time curve 0, a, b, 1 reaches s.
// Newton steps kept inside a shrinking bracket, bisecting when Newton would
// leave it or the slope vanishes: always converges, usually in a few steps.
double SolveTime(double s, double a, double b) {
    // Starting at s is already exact for handles at 1/3 and 2/3, where the time curve is a
    // straight line.
    double lo = 0.0, hi = 1.0, u = s;
    for (int i = 0; i < 48; ++i) {
        double f = Bezier(u, 0.0, a, b, 1.0) - s;
        if (std::fabs(f) < 1e-13) break;
        // The time curve rises with u, so a negative error means the root lies above u.
        if (f < 0) lo = u;
        else hi = u;
        if (hi - lo < 1e-13) break;
        double d = BezierSlope(u, 0.0, a, b, 1.0);
        // With no usable slope, lo - 1 is a value outside the bracket, which makes the next line
        // bisect.
        double next = d > 0 ? u - f / d : lo - 1.0;
        u = (next > lo && next < hi) ? next : 0.5 * (lo + hi);
    }
    return u;
}

// Needs k0.time < time < k1.time, which Evaluate ensures; dt is then positive. Only the tangents
// facing the segment count, k0's out and k1's in.
float EvaluateSegment(const Keyframe& k0, const Keyframe& k1, float time) {
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    double dt = static_cast<double>(k1.time) - k0.time;
    double s = (static_cast<double>(time) - k0.time) / dt;
    // Turns a slope per unit of time into one per unit of s: slope 3 over a segment of length 2
    // becomes 6.
    double m0 = CleanTangent(k0.outTangent) * dt;
    double m1 = CleanTangent(k1.inTangent) * dt;
    if (!k0.OutWeighted() && !k1.InWeighted()) {
        return static_cast<float>(Hermite(s, k0.value, m0, k1.value, m1));
    }
    double w0 = k0.OutWeighted() ? CleanWeight(k0.outWeight) : Keyframe::kDefaultWeight;
    double w1 = k1.InWeighted() ? CleanWeight(k1.inWeight) : Keyframe::kDefaultWeight;
    // In normalised time the handles sit at w0 and 1 - w1, and the u found there is then used on
    // the value curve. With both weights at 1/3 the result equals the Hermite form.
    double u = SolveTime(s, w0, 1.0 - w1);
    return static_cast<float>(Bezier(u, k0.value, k0.value + w0 * m0, k1.value - w1 * m1, k1.value));
}

bool TimeLess(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    float slope = (v1 - v0) / (t1 - t0);
    // From (0, 1) to (2, 5) the slope is 2 on the two tangents facing the segment. The outer
    // tangents have no effect, as Evaluate holds the end values.
    return AnimationCurve{Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    return AnimationCurve{Keyframe(t0, v0), Keyframe(t1, v1)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, value)};
    return AnimationCurve{Keyframe(t0, value), Keyframe(t1, value)};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    // NaN has to be caught before the search, where every comparison with it is false. These two
    // checks also guarantee that the search finds neither the first key nor the end, so both it -
    // 1 and it are valid.
    if (std::isnan(time) || time <= first.time) return first.value;
    if (time >= last.time) return last.value;
    // First key strictly after `time`; the segment is (it - 1, it), never empty.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(it - 1);
    // For inner keys that share a time, the search stops after the last of them, so that key
    // supplies the value.
    if (time == k0.time) return k0.value;
    return EvaluateSegment(k0, *it, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, TimeLess);
    // lower_bound gives the first key that is not earlier, so a key with the same time can only be
    // here.
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    Keyframe moved = key;
    for (int i = 0; i < Length(); ++i) {
        if (i != index && keys_[i].time == key.time) {
            // Only the time falls back to the old one; the new value, tangents and weights are
            // still taken.
            moved.time = keys_[index].time;
            break;
        }
    }
    // Removed before searching, so the new index fits the final list: with times 0, 1, 2, moving
    // key 0 to 1.5 leaves 1, 2 and returns index 1.
    keys_.erase(keys_.begin() + index);
    auto it = std::upper_bound(keys_.begin(), keys_.end(), moved, TimeLess);
    it = keys_.insert(it, moved);
    return static_cast<int>(it - keys_.begin());
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), TimeLess);
    keys_ = std::move(keys);
}

Keyframe AnimationCurve::operator[](int index) const {
    if (index < 0 || index >= Length()) return {};
    return keys_[index];
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (index < 0 || index >= Length()) return;
    float w = std::isnan(weight) ? 0.0f : Mathf::Clamp(weight, -1.0f, 1.0f);
    Keyframe& k = keys_[index];
    bool hasIn = false, hasOut = false;
    double slopeIn = 0.0, slopeOut = 0.0;
    if (index > 0) {
        const Keyframe& p = keys_[index - 1];
        double dt = static_cast<double>(k.time) - p.time;
        // A neighbour at the same time has no finite slope and is treated as absent.
        if (dt > 0) { slopeIn = (static_cast<double>(k.value) - p.value) / dt; hasIn = true; }
    }
    if (index + 1 < Length()) {
        const Keyframe& n = keys_[index + 1];
        double dt = static_cast<double>(n.time) - k.time;
        if (dt > 0) { slopeOut = (static_cast<double>(n.value) - k.value) / dt; hasOut = true; }
    }
    double tangent = 0.0;
    // Weight 0.5 takes 0.75 of the incoming slope and 0.25 of the outgoing one.
    if (hasIn && hasOut) tangent = 0.5 * (1.0 + w) * slopeIn + 0.5 * (1.0 - w) * slopeOut;
    else if (hasIn) tangent = slopeIn;
    else if (hasOut) tangent = slopeOut;
    k.inTangent = k.outTangent = static_cast<float>(tangent);
}

}  // namespace platform
