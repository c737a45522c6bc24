#pragma once
// Number helpers used inside physics steps and per-frame code: allocation-free.
#include <cmath>
#include <cstdint>

#include "platform/core/Mathf.h"

namespace Velk {

struct MathExtentions {
    // Wraps into the inclusive range [minValue, maxValue], as stepping through a
    // list forwards or backwards does. Computed directly, so far-off values cost
    // nothing extra. An empty range (maxValue < minValue) gives minValue.
    static int Repeat(int value, int minValue, int maxValue) {
        if (maxValue < minValue) return minValue;
        std::int64_t span = static_cast<std::int64_t>(maxValue) - minValue + 1;
        std::int64_t offset = (static_cast<std::int64_t>(value) - minValue) % span;
        if (offset < 0) offset += span;
        return static_cast<int>(minValue + offset);
    }

    static float Abs(float value) { return std::fabs(value); }

    // [0, 1]; NaN gives 0.
    static float Clamp(float value) { return Clamp(value, 0.0f, 1.0f); }

    // The lower bound is tested first, so with minValue > maxValue values below
    // minValue give minValue and all others maxValue. NaN gives minValue.
    static float Clamp(float value, float minValue, float maxValue) {
        if (std::isnan(value)) return minValue;
        if (value < minValue) return minValue;
        if (value > maxValue) return maxValue;
        return value;
    }

    // The smaller of |value| and 1; NaN gives 0.
    static float AbsClamp(float value) {
        if (std::isnan(value)) return 0.0f;
        float a = std::fabs(value);
        return a < 1.0f ? a : 1.0f;
    }

    // Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4). NaN gives 0 and
    // out-of-range values saturate.
    static int ToInt(float value) { return platform::Mathf::RoundToInt(value); }
};

}  // namespace Velk
