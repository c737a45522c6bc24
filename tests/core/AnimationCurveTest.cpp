/*
 * Checks curve evaluation against values known from the maths: straight lines, a cubic, steps and
 * weighted segments, with times outside the keys and NaN input among them. Further tests cover the
 * key editing calls, which keep the keys sorted by time, and the smoothing of tangents. The file
 * also replaces the global allocation functions with counting ones, which affects the whole test
 * program; the last test uses the counter to show that Evaluate does not allocate.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "platform/core/AnimationCurve.h"

using platform::AnimationCurve;
using platform::Keyframe;
using platform::WeightedMode;

// Counts heap allocations so the evaluation path can be shown to make none.
namespace {
// Atomic because any thread in the program may allocate.
std::atomic<long> gAllocations{0};
}
// Replacement operators must stand at global scope. A size of zero is raised to 1 because
// malloc(0) may return null, while this form must return a valid pointer or throw.
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// This form reports failure by returning null instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(n ? n : 1);
}
// The array forms forward to the single-object ones, so an allocation is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Memory from the operators above comes from malloc, so each matching delete must hand it to free.
// Leaving a form out could pair malloc with a different deallocator.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Weights have an effect only on the sides that the mode names, so the mode is set along with
// them.
Keyframe Weighted(float t, float v, float in, float out, float inW, float outW, WeightedMode mode) {
    Keyframe k(t, v, in, out, inW, outW);
    k.weightedMode = mode;
    return k;
}

}  // namespace

TEST(AnimationCurve, EmptyAndSingleKey) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0), 0.0f);
    EXPECT_EQ(empty.Evaluate(-5), 0.0f);
    EXPECT_EQ(empty.Length(), 0);
    // With one key there is no segment, so its tangents of 5 have no effect and the value holds at
    // any time.
    AnimationCurve one{Keyframe(2, 7, 5, 5)};
    for (float t : {-100.0f, 2.0f, 2.5f, 1e9f}) EXPECT_EQ(one.Evaluate(t), 7.0f) << t;
}

TEST(AnimationCurve, LinearAndClampedOutsideTheKeys) {
    // The slope is 4 / 2 = 2, so t = 1.5 gives 0.5 * 2 = 1. Outside 1..3 the end values hold.
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 4);
    struct Case { float t, v; };
    const Case cases[] = {{-10, 0}, {1, 0}, {1.5f, 1}, {2, 2}, {2.75f, 3.5f}, {3, 4}, {100, 4}};
    for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << k.t;
    // Equal start and end times collapse to a single key that keeps the first value.
    EXPECT_EQ(AnimationCurve::Linear(2, 5, 2, 9).Length(), 1);
    EXPECT_EQ(AnimationCurve::Linear(2, 5, 2, 9).Evaluate(3), 5.0f);
    EXPECT_EQ(AnimationCurve::Constant(0, 10, 3).Evaluate(4.2f), 3.0f);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // flat start
    EXPECT_GT(ease.Evaluate(0.9f), 0.9f);  // flat end
}

TEST(AnimationCurve, HermiteReproducesACubic) {
    // Hermite with the true slopes is exact for any cubic.
    auto f = [](double t) { return 0.5 * t * t * t - t * t + 2 * t + 1; };
    auto df = [](double t) { return 1.5 * t * t - 2 * t + 2; };
    const float t0 = 1, t1 = 3;
    // The end values are f(1) = 2.5 and f(3) = 11.5 with slopes 1.5 and 9.5; halfway, at t = 2,
    // the curve must give 5. The outer tangents belong to no segment and are left at 0.
    AnimationCurve c{Keyframe(t0, float(f(t0)), 0, float(df(t0))), Keyframe(t1, float(f(t1)), float(df(t1)), 0)};
    for (int i = 0; i <= 20; ++i) {
        double t = t0 + (t1 - t0) * i / 20.0;
        EXPECT_NEAR(c.Evaluate(float(t)), f(t), 1e-4) << t;
    }
}

TEST(AnimationCurve, ThirdWeightsMatchTheUnweightedCurve) {
    // Bezier handles at a third of the segment are the Hermite cubic.
    AnimationCurve plain{Keyframe(0, 1, 0, -2), Keyframe(2, 4, 3, 1), Keyframe(5, -1, 0.5f, 0)};
    std::vector<Keyframe> keys = plain.Keys();
    for (auto& k : keys) {
        k.weightedMode = WeightedMode::Both;
        k.inWeight = k.outWeight = 1.0f / 3;
    }
    AnimationCurve weighted(keys);
    for (int i = 0; i <= 100; ++i) {
        // Runs from -0.5 to 5.5, so the clamped parts on both sides of the keys are compared as
        // well.
        float t = -0.5f + 6.0f * i / 100.0f;
        EXPECT_NEAR(weighted.Evaluate(t), plain.Evaluate(t), 1e-4f) << t;
    }
}

TEST(AnimationCurve, WeightedZeroToOneIsExactAndMonotonic) {
    struct Case { float outWeight, inWeight; WeightedMode outMode, inMode; };
    const Case cases[] = {
        {0.5f, 0.5f, WeightedMode::Both, WeightedMode::Both},
        {1, 1, WeightedMode::Out, WeightedMode::In},       // the time curve stalls at the middle
        {0, 0, WeightedMode::Out, WeightedMode::In},       // handles on the keys
        {0.9f, 0.1f, WeightedMode::Out, WeightedMode::In},
        {0.05f, 0.95f, WeightedMode::Both, WeightedMode::Both},
        {1, 0, WeightedMode::Out, WeightedMode::None},     // one side weighted only
        {3, -2, WeightedMode::Out, WeightedMode::In},      // out of range: clamped
    };
    for (const auto& c : cases) {
        // Slopes that keep the handles between the end values: the keys are monotonic.
        for (float slope : {0.0f, 0.5f}) {
            // Only the out side of the first key and the in side of the second shape this segment.
            // With slope 0.5 and both weights 1, the handle values are 0 + 0.5 = 0.5 and 1 - 0.5 =
            // 0.5, so the control values 0, 0.5, 0.5, 1 never fall.
            AnimationCurve curve{Weighted(0, 0, 0, slope, 1.0f / 3, c.outWeight, c.outMode),
                                 Weighted(1, 1, slope, 0, c.inWeight, 1.0f / 3, c.inMode)};
            EXPECT_EQ(curve.Evaluate(0), 0.0f);
            EXPECT_EQ(curve.Evaluate(1), 1.0f);
            float last = 0;
            for (int i = 1; i <= 2000; ++i) {
                float v = curve.Evaluate(i / 2000.0f);
                // These are ASSERTs so that one bad curve stops the test instead of printing up to
                // 2000 failures.
                ASSERT_FALSE(std::isnan(v));
                ASSERT_GE(v, last) << "weights " << c.outWeight << "/" << c.inWeight << " slope " << slope
                                   << " at " << i / 2000.0f;
                ASSERT_LE(v, 1.0f);
                last = v;
            }
            // Continuous at the ends.
            EXPECT_NEAR(curve.Evaluate(1e-6f), 0.0f, 1e-2f);
            EXPECT_NEAR(curve.Evaluate(1 - 1e-6f), 1.0f, 1e-2f);
        }
    }
}

TEST(AnimationCurve, WeightShapesTheSegment) {
    // A heavier out-weight with a flat tangent keeps the curve low for longer.
    AnimationCurve light{Weighted(0, 0, 0, 0, 0.33f, 0.1f, WeightedMode::Out), Keyframe(1, 1)};
    // The weight places the handle in time: at 0.9 of the segment here against 0.1 in the light
    // curve, both at value 0.
    AnimationCurve heavy{Weighted(0, 0, 0, 0, 0.33f, 0.9f, WeightedMode::Out), Keyframe(1, 1)};
    EXPECT_LT(heavy.Evaluate(0.4f), light.Evaluate(0.4f));
}

TEST(AnimationCurve, ExactAtEveryKey) {
    AnimationCurve c{Keyframe(0, 0.1f, 0, 5), Weighted(0.3f, 2.7f, -1, 4, 0.8f, 0.2f, WeightedMode::Both),
                     Keyframe(0.7f, -3.3f, 2, 2), Keyframe(1.9f, 1e-3f, 0, 0)};
    // Compared without a tolerance: at a key's own time the stored value must come back bit for
    // bit, beside weighted segments as well as plain ones.
    for (const auto& k : c.Keys()) EXPECT_EQ(c.Evaluate(k.time), k.value) << k.time;
}

TEST(AnimationCurve, InfiniteTangentIsAStep) {
    // An infinite tangent on either side of a segment, of either sign, holds the left value until
    // the right key is reached.
    AnimationCurve out{Keyframe(0, 1, 0, kInf), Keyframe(1, 5, 0, 0)};
    AnimationCurve in{Keyframe(0, 1, 0, 0), Keyframe(1, 5, -kInf, 0)};
    for (const auto* c : {&out, &in}) {
        EXPECT_EQ(c->Evaluate(0), 1.0f);
        EXPECT_EQ(c->Evaluate(0.5f), 1.0f);
        EXPECT_EQ(c->Evaluate(0.999f), 1.0f);
        EXPECT_EQ(c->Evaluate(1), 5.0f);
    }
}

TEST(AnimationCurve, BadNumbersStayFinite) {
    // One NaN is a tangent and the other a weight, both in the same segment.
    AnimationCurve c{Keyframe(0, 0, 0, std::nanf("")), Weighted(1, 1, 0, 0, std::nanf(""), 0, WeightedMode::Both)};
    for (float t : {0.25f, 0.5f, 0.75f}) EXPECT_FALSE(std::isnan(c.Evaluate(t))) << t;
    EXPECT_EQ(c.Evaluate(std::nanf("")), 0.0f);  // NaN time reads the first key
}

TEST(AnimationCurve, EditingKeys) {
    AnimationCurve c;
    // AddKey returns the place of the new key in time order, so adding t = 0 after t = 1 gives
    // index 0 again.
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(2, 20), 2);
    EXPECT_EQ(c.AddKey(1, 99), -1);  // a key already sits at t = 1
    EXPECT_EQ(c.Length(), 3);
    EXPECT_EQ(c[1].value, 10.0f);

    // Moving a key re-sorts.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 2);
    EXPECT_EQ(c[0].time, 1.0f);
    EXPECT_EQ(c[2].value, 30.0f);
    // Onto another key's time: the values move, the time stays.
    EXPECT_EQ(c.MoveKey(2, Keyframe(1, 31)), 2);
    EXPECT_EQ(c[2].time, 3.0f);
    EXPECT_EQ(c[2].value, 31.0f);
    EXPECT_EQ(c.MoveKey(7, Keyframe(0, 0)), -1);

    EXPECT_FALSE(c.RemoveKey(-1));
    EXPECT_FALSE(c.RemoveKey(3));
    // Leaves the keys at t = 2 and t = 3; the refused calls before it changed nothing.
    EXPECT_TRUE(c.RemoveKey(0));
    EXPECT_EQ(c.Length(), 2);
    EXPECT_EQ(c[0].time, 2.0f);
    EXPECT_EQ(c[5].value, 0.0f);  // bad index: a default key

    // SetKeys takes keys in any order and sorts them to -1, 2, 5.
    c.SetKeys({Keyframe(5, 1), Keyframe(-1, 2), Keyframe(2, 3)});
    EXPECT_EQ(c[0].time, -1.0f);
    EXPECT_EQ(c[2].time, 5.0f);
    EXPECT_EQ(c.Evaluate(-1), 2.0f);
}

TEST(AnimationCurve, SmoothTangents) {
    AnimationCurve c{Keyframe(0, 0), Keyframe(1, 2), Keyframe(3, 0)};  // slopes 2 in, -1 out
    struct Case { int index; float weight, expected; };
    // At key 1 weight 0 averages the slopes, (2 - 1) / 2 = 0.5; weight 1 takes the incoming slope
    // and -1 the outgoing one. A weight of 9 counts as 1.
    const Case cases[] = {
        {1, 0, 0.5f}, {1, 1, 2.0f}, {1, -1, -1.0f}, {1, 9, 2.0f},  // weight clamped
        {0, 0, 2.0f}, {2, 0, -1.0f},                               // ends use their neighbour
    };
    for (const auto& k : cases) {
        // A fresh copy for each case, so no case sees tangents smoothed by another.
        AnimationCurve copy = c;
        copy.SmoothTangents(k.index, k.weight);
        EXPECT_FLOAT_EQ(copy[k.index].inTangent, k.expected) << k.index << " " << k.weight;
        EXPECT_FLOAT_EQ(copy[k.index].outTangent, k.expected) << k.index << " " << k.weight;
    }
    c.SmoothTangents(10, 0);  // bad index: no-op
    EXPECT_EQ(c[1].inTangent, 0.0f);
}

TEST(AnimationCurve, EvaluationDoesNotAllocate) {
    AnimationCurve c{Keyframe(0, 0, 0, 1), Weighted(1, 1, 0, 0, 0.7f, 0.2f, WeightedMode::Both),
                     Keyframe(2, 0, -1, 0), Keyframe(4, 3, 0, kInf), Keyframe(5, 1)};
    // Read after the curve is built, since storing its keys may allocate.
    long before = gAllocations.load();
    float sum = 0;
    // Times run from -1 to 5.993, through the clamped ends and the plain, weighted and stepped
    // segments. The sum is checked below, so the calls have a used result.
    for (int i = 0; i < 1000; ++i) sum += c.Evaluate(-1.0f + i * 0.007f);
    EXPECT_EQ(gAllocations.load(), before);
    EXPECT_TRUE(std::isfinite(sum));
}
