/*
 * Checks rotation and vector maths against hand-worked answers and round trips. Tables of known
 * cases fix the conventions: degrees, left-handed axes, and Euler angles applied as roll, then
 * pitch, then yaw. Results are mostly compared as rotations or as rotated vectors, not as raw
 * numbers, because different Euler triples or quaternion signs can describe one rotation.
 * Degenerate input, such as zero vectors or NaN, is expected to give identity or zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NearAsserts.h"
#include "platform/core/Quaternion.h"

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

using testmath::Near;
using testmath::SameRotation;

namespace {

// Compares angles modulo 360.
::testing::AssertionResult SameAngles(Vector3 a, Vector3 b, float tol = 1e-2f) {
    for (int i = 0; i < 3; ++i) {
        // DeltaAngle wraps the difference, so 350 against -10 gives 0 and 359.995 against 0 gives
        // 0.005, which is inside the default tolerance.
        float d = std::fabs(platform::Mathf::DeltaAngle(a[i], b[i]));
        if (d > tol)
            return ::testing::AssertionFailure() << "axis " << i << ": " << a[i] << " vs " << b[i];
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The single-axis rows fix the sign of each angle and the combined rows fix the order. For {0, 90,
// 90}, yawing first would send right to back, where roll leaves it, so the row fails under that
// order.
TEST(Quaternion, EulerRotatesBasisVectors) {
    struct Case { Vector3 euler, input, expected; };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},   // yaw right
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{90, 0, 0}, Vector3::forward, Vector3::down},    // pitch nose down
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{0, 0, 90}, Vector3::right, Vector3::up},        // roll
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{90, 90, 0}, Vector3::forward, Vector3::down},   // Z, then X, then Y
        {{0, 90, 90}, Vector3::right, Vector3::up},       // roll first, then yaw leaves up alone
        {{90, 0, 90}, Vector3::right, Vector3::forward},  // right -> up (roll) -> forward (pitch)
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected))
            << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z;
    }
}

TEST(Quaternion, EulerRoundTrip) {
    const Vector3 cases[] = {
        {0, 0, 0},     {10, 20, 30},  {350, 0, 0},   {-10, 0, 0},  {0, -90, 0},    {45, 45, 45},
        {80, 170, 5},  {280, 300, 359}, {0, 0, 180}, {30, 720, 0}, {-45, -45, -45}, {179, 1, 1},
    };
    for (const auto& e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Each angle must come back in [0, 360), so -10 reads as 350. A tiny negative angle
            // plus 360 rounds to 360.0f, which the strict upper bound rejects.
            EXPECT_GE(back[i], 0.0f) << "axis " << i;
            EXPECT_LT(back[i], 360.0f) << "axis " << i;
        }
        // The same rotation, always; the same numbers when pitch is within (-90, 90).
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q)) << e.x << ", " << e.y << ", " << e.z;
        // Brings the pitch to its signed form: 350 becomes -10 and 280 becomes -80, while 179
        // stays 179.
        float pitch = platform::Mathf::DeltaAngle(0, e.x);
        // Beyond 90 degrees the triple may differ though the rotation does not: (179, 1, 1) is the
        // same rotation as (1, 181, 181). Stopping at 89 also keeps clear of gimbal lock.
        if (std::fabs(pitch) < 89.0f) {
            EXPECT_TRUE(SameAngles(back, e)) << e.x << ", " << e.y << ", " << e.z;
        }
    }
}

TEST(Quaternion, EulerAtGimbalLockKeepsTheRotation) {
    for (float pitch : {90.0f, -90.0f}) {
        for (float yaw : {0.0f, 30.0f, 200.0f}) {
            for (float roll : {0.0f, 45.0f}) {
                // At pitch 90 yaw and roll turn about the same line, so only yaw minus roll
                // counts: yaw 30 with roll 45 equals yaw 345 with roll 0. At -90 it is their sum.
                // The angles read back may therefore differ from the input, and only the rotation
                // is compared.
                Quaternion q = Quaternion::Euler(pitch, yaw, roll);
                Vector3 e = q.EulerAngles();
                EXPECT_TRUE(e.IsFinite());
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-3f)) << pitch << ", " << yaw << ", " << roll;
            }
        }
    }
}

TEST(Quaternion, LookRotationKnownCases) {
    struct Case { Vector3 forward, up, expectedEuler; };
    const Case cases[] = {
        {Vector3::forward, Vector3::up, {0, 0, 0}},
        {Vector3::right, Vector3::up, {0, 90, 0}},
        {Vector3::left, Vector3::up, {0, 270, 0}},
        {Vector3::back, Vector3::up, {0, 180, 0}},
        {Vector3::down, Vector3::up, {90, 0, 0}},      // parallel to up: shortest turn from +Z
        {Vector3::up, Vector3::up, {270, 0, 0}},
        {Vector3::forward, Vector3::down, {0, 0, 180}},
        {Vector3::forward, Vector3::right, {0, 0, 270}},
        {{1, 0, 1}, Vector3::up, {0, 45, 0}},
        {{0, -1, 1}, Vector3::up, {45, 0, 0}},
        {Vector3::forward * 5.0f, Vector3::up * 3.0f, {0, 0, 0}},  // lengths do not matter
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // Compares the whole rotation, roll included; the look direction alone could not tell the
        // rows that differ only in their up vector apart.
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(c.expectedEuler)))
            << "forward " << c.forward.x << ", " << c.forward.y << ", " << c.forward.z;
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.Normalized()));
    }
}

TEST(Quaternion, LookRotationDegenerateInput) {
    // A forward that is zero, too short or NaN gives no direction to look in, so identity is
    // expected.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, 1e-7f, 0}), Quaternion::identity));  // too short to normalise
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({std::nanf(""), 0, 1}), Quaternion::identity));
    // A zero up vector must act as if no up had been given.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward, Vector3::zero),
                             Quaternion::LookRotation(Vector3::forward)));
    // Looking straight up or down stays finite and really looks that way.
    for (Vector3 f : {Vector3::up, Vector3::down, Vector3{1e-6f, 1, 0}, Vector3{0, -1, 1e-6f}}) {
        // The slightly tilted directions have a cross product with world up only about 1e-6 long,
        // a poor basis for a right axis. Roll is not settled here, so just the look direction is
        // checked.
        Quaternion q = Quaternion::LookRotation(f);
        EXPECT_TRUE(q.IsFinite());
        EXPECT_TRUE(Near(q * Vector3::forward, f.Normalized()));
    }
}

TEST(Quaternion, InverseAndProduct) {
    Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 5, 60);
    // Three different non-zero components, so a swapped axis or a flipped sign shows up in the
    // result.
    Vector3 v{1, 2, 3};
    EXPECT_TRUE(SameRotation(a * Quaternion::Inverse(a), Quaternion::identity));
    EXPECT_TRUE(Near(Quaternion::Inverse(a) * (a * v), v));
    // a * b applies b first.
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
    // Rotation keeps lengths.
    EXPECT_NEAR((a * v).Magnitude(), v.Magnitude(), 1e-4f);
    // A zero quaternion has no inverse: identity rather than NaN.
    EXPECT_TRUE(SameRotation(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity));
}

TEST(Quaternion, AngleAxis) {
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30, Vector3::zero), Quaternion::identity));
    float deg;
    Vector3 axis;
    // The axis goes in unnormalised and must come out with unit length. The pair is pinned as
    // well: 290 degrees about the opposite axis would be the same turn but fails here.
    Quaternion::AngleAxis(70, Vector3{1, 1, 0}).ToAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 70.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.Normalized()));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 120, 0)), 120.0f, 1e-3f);
}

TEST(Quaternion, SlerpAndLerp) {
    // The two are 90 degrees of yaw apart, so half way is 10 + 45 = 55, and an unclamped factor of
    // 2 gives 10 + 180 = 190.
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 100, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 55, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));  // clamped
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 190, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -1.0f), a));
    // The short way round even when the inputs sit in opposite hemispheres.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // negB is the same rotation as b, but its dot product with a is about -0.71 instead of 0.71.
    // Blending without allowing for that sign would go the long way, 270 degrees, and end at yaw
    // 235 instead of 55.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 55, 0)));
    // The third argument is a limit in degrees: 30 of the 90 gives yaw 40, and 500 stops at b
    // without passing it.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 40, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 500), b));
}

TEST(Quaternion, FromToRotation) {
    struct Case { Vector3 from, to; };
    const Case cases[] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, {1, 1, 1}},       {Vector3::right, Vector3::left},
        {Vector3::up, Vector3::down},       {Vector3::forward, Vector3::back}, {{2, 0, 0}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(q.IsFinite());
        // Opposite vectors have a zero cross product and no single turning axis, so the test asks
        // only where from lands, not which way it turned. Both sides are normalised because a
        // rotation cannot change length.
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized()));
    }
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
}

TEST(Vector3, AnglesAndProjections) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f, 1e-4f);
    // A zero vector has no direction, so the angle is defined as exactly 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
    // Left-handed: turning forward to right is positive about up.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up), {1, 0, 3}));
    EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, Vector3::zero), Vector3::zero));
    EXPECT_TRUE(Near(Vector3{3, 0, 4}.Normalized(), {0.6f, 0, 0.8f}));
    EXPECT_TRUE(Near(Vector3{1e-7f, 0, 0}.Normalized(), Vector3::zero));
    // The step is at most 3: it covers 3 of the 10 units here, and in the next line stops on a
    // target only 1 away.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, {1, 0, 0}, 3), {1, 0, 0}));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f), Vector3{1, 0, 1}.Normalized()));
    // In 2D the positive sense is counter-clockwise, from right to up.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
}

TEST(Vector3, SmoothDampReachesTargetWithoutOvershoot) {
    Vector3 x{0, 0, 0}, target{3, -4, 0}, v;
    float lastDistance = (target - x).Magnitude();
    for (int i = 0; i < 400; ++i) {
        // The same v goes into every call, since the damping needs its velocity from the step
        // before. 400 steps of 0.02 s make 8 s, or 32 smoothing times of 0.25 s.
        x = Vector3::SmoothDamp(x, target, v, 0.25f, 0.02f);
        float d = (target - x).Magnitude();
        // The distance starts at 5 and may not grow at any step; passing the target would make it
        // grow again. The 1e-5 allows for rounding.
        EXPECT_LE(d, lastDistance + 1e-5f) << "step " << i;
        lastDistance = d;
    }
    EXPECT_TRUE(Near(x, target, 1e-3f));
}
