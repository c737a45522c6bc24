#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "vehicle/camera/CameraPreset.h"

using platform::Quaternion;
using platform::Vector3;
using Velk::CameraPreset;

// The blend is (size - 5) / 35, held between 0 and 1. A 10 m car gives 1/7, so y = 2 + 7/7 = 3 and
// z = -5 - 35/7 = -10.
TEST(CameraPreset, PoseScalesWithCarSize) {
    CameraPreset p;
    p.SetPoses({0, 2, -5}, Quaternion::Euler(10, 0, 0), {0, 9, -40}, Quaternion::Euler(20, 0, 0));
    struct Case { float size; float t; };
    const Case cases[] = {
        {10.0f, 1.0f / 7.0f},  // a 10 m car with the default 5..40 m range
        {5.0f, 0.0f}, {2.0f, 0.0f}, {40.0f, 1.0f}, {100.0f, 1.0f}, {22.5f, 0.5f},
    };
    for (const auto& c : cases) {
        Vector3 pos;
        Quaternion rot;
        p.GetPose(c.size, pos, rot);
        EXPECT_NEAR(pos.y, 2.0f + 7.0f * c.t, 1e-4f) << c.size;
        EXPECT_NEAR(pos.z, -5.0f - 35.0f * c.t, 1e-4f) << c.size;
        EXPECT_NEAR(rot.EulerAngles().x, 10.0f + 10.0f * c.t, 0.05f) << c.size;
    }
}

TEST(CameraPreset, FirstPersonAndDegenerateRanges) {
    CameraPreset fp;
    fp.IsFirstPerson = true;
    fp.SetPoses({1, 1, 1}, Quaternion::Euler(0, 30, 0), {2, 2, 2}, Quaternion::identity);
    Vector3 pos;
    Quaternion rot;
    fp.GetPose(12.0f, pos, rot);
    // A first-person view ignores the poses set above and returns a neutral one.
    EXPECT_EQ(pos, Vector3::zero);
    EXPECT_EQ(rot, Quaternion::identity);

    CameraPreset same;  // min size == max size must not divide by zero
    same.MinTargetVehicleSize = same.MaxTargetVehicleSize = 8.0f;
    same.SetPoses({0, 1, -4}, Quaternion::identity, {0, 3, -9}, Quaternion::identity);
    same.GetPose(20.0f, pos, rot);
    // Size 20 lies above the empty range at 8, yet the minimum pose is used.
    EXPECT_EQ(pos, Vector3(0, 1, -4));
}

TEST(CameraPreset, MarkersAreReadOnceAndRemoved) {
    platform::World w;
    auto& holder = platform::GameObject::Create("holder");
    auto& min = platform::GameObject::Create("min", &holder.GetTransform());
    min.GetTransform().SetLocalPosition({0, 2, -6});
    CameraPreset p;
    p.MinCameraLocalPosition = &min.GetTransform();
    p.Prepare();
    // The removal is checked after a world tick; by then the preset's reference to the marker
    // reads as empty too.
    w.Tick(platform::Time::FixedDeltaTime());
    EXPECT_EQ(holder.GetTransform().ChildCount(), 0);
    EXPECT_FALSE(p.MinCameraLocalPosition);
    // Without a maximum marker both ends are the minimum pose.
    EXPECT_EQ(p.GetMaxLocalPosition(), Vector3(0, 2, -6));
    Vector3 pos;
    Quaternion rot;
    p.GetPose(30.0f, pos, rot);
    EXPECT_EQ(pos, Vector3(0, 2, -6));
}

TEST(CameraPreset, DriftAndShakeCurves) {
    CameraPreset p;
    struct Drift { float angle, expected; };
    // Up to 90 degrees the result is half the angle. Beyond that the share grows: 135 gives
    // 101.25, three quarters, and 180 is kept whole. The sign carries through.
    const Drift drifts[] = {{40, 20}, {-40, -20}, {90, 45}, {135, 101.25f}, {180, 180}, {-180, -180}, {0, 0}};
    for (const auto& d : drifts) EXPECT_NEAR(p.DriftRotation(d.angle), d.expected, 1e-3f) << d.angle;

    struct Shake { float speed, k; };
    // Rises in a straight line from 15 to 60: (37.5 - 15) / 45 = 0.5. It is flat outside that
    // range.
    const Shake shakes[] = {{10, 0}, {15, 0}, {37.5f, 0.5f}, {60, 1}, {90, 1}};
    for (const auto& s : shakes) EXPECT_NEAR(p.ShakeFactor(s.speed), s.k, 1e-5f) << s.speed;
}

// The distance a view gets from the car's bounds: along the pose's own line,
// farther for a bigger car or a smaller share of the frame; bad inputs keep the pose.
TEST(CameraPreset, FitDistanceFollowsTheBoxAlongThePoseLine) {
    const Vector3 pose{0, 1.4f, -6.2f};
    const Quaternion pitch = Quaternion::Euler(7, 0, 0);
    struct Case {
        const char* what;
        Vector3 extents;
        float share;
    };
    const Case cases[] = {{"sedan", {0.98f, 0.69f, 2.1f}, 0.75f},
                          {"van", {1.11f, 1.05f, 2.45f}, 0.75f},
                          {"van, smaller in the frame", {1.11f, 1.05f, 2.45f}, 0.5f}};
    float previous = 0.0f;
    for (const Case& c : cases) {
        const Vector3 fitted = CameraPreset::FitToBounds(pose, pitch, c.extents, 60.0f, 16.0f / 9.0f, c.share);
        EXPECT_NEAR(Vector3::Angle(fitted, pose), 0.0f, 0.01f) << c.what;
        EXPECT_GT(fitted.Magnitude(), previous) << c.what;
        previous = fitted.Magnitude();
        // The box's top and bottom corners sit within the share of the frame.
        for (float sy : {-1.0f, 1.0f}) {
            Vector3 corner = Quaternion::Inverse(pitch) * (Vector3{c.extents.x, sy * c.extents.y, -c.extents.z} - fitted);
            EXPECT_LE(std::fabs(corner.y) / corner.z, std::tan(30.0f * platform::Mathf::Deg2Rad) * c.share + 0.01f)
                << c.what;
        }
    }
    const Vector3 bad[] = {
        CameraPreset::FitToBounds(pose, pitch, {1, 1, 2}, 60.0f, 16.0f / 9.0f, 0.0f),
        CameraPreset::FitToBounds(pose, pitch, {1, 1, 2}, 0.0f, 16.0f / 9.0f, 0.75f),
        CameraPreset::FitToBounds(Vector3::zero, pitch, {1, 1, 2}, 60.0f, 16.0f / 9.0f, 0.75f),
    };
    EXPECT_EQ(bad[0], pose);
    EXPECT_EQ(bad[1], pose);
    EXPECT_EQ(bad[2], Vector3::zero);
}
