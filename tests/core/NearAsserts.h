#pragma once
// Tolerant comparisons for the maths tests, printing both sides on failure.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Quaternion.h"

namespace testmath {

inline ::testing::AssertionResult Near(platform::Vector3 a, platform::Vector3 b, float tol = 1e-4f) {
    if ((a - b).Magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Same rotation, whichever sign the quaternion has.
inline ::testing::AssertionResult SameRotation(platform::Quaternion a, platform::Quaternion b, float tol = 1e-4f) {
    float d = std::fabs(platform::Quaternion::Dot(a.Normalized(), b.Normalized()));
    if (d >= 1.0f - tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "dot " << d << ": (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                         << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

}  // namespace testmath
