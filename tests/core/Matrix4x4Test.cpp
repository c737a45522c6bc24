/*
 * Exercises the 4x4 matrix through identities more than fixed numbers: a composed transform has to
 * act like its separate parts, an inverse has to cancel its matrix, and a decomposed matrix has to
 * rebuild itself. One table of poses feeds those three tests. The rest cover cell layout, look-at
 * and projection matrices, and what comes back for singular or degenerate input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NearAsserts.h"
#include "platform/core/Matrix4x4.h"

using platform::Matrix4x4;
using platform::Quaternion;
using platform::Vector3;
using platform::Vector4;

namespace {

using testmath::Near;

::testing::AssertionResult Near(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    // Stops at the first cell outside the tolerance and reports its row and column. This overload
    // sits beside the vector one brought in by the using declaration, so the tests call Near for
    // both.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a(r, c) - b(r, c)) > tol)
                return ::testing::AssertionFailure() << "cell " << r << "," << c << ": " << a(r, c) << " vs "
                                                     << b(r, c);
    return ::testing::AssertionSuccess();
}

struct Pose { Vector3 position; Vector3 euler; Vector3 scale; };
// The table includes negative scales, which make the determinant negative, and a tiny uniform
// scale whose determinant is just 1e-9 although the matrix is perfectly invertible. A new row has
// to suit the three tests that loop over it.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {10, 20, 30}, {1, 1, 1}},
    {{-5, 0.5f, 100}, {80, 170, 5}, {2, 3, 4}},
    {{0, 0, 0}, {0, 90, 0}, {-1, 1, 1}},       // mirrored
    {{3, -2, 1}, {45, 45, 45}, {0.5f, -2, 3}},  // mirrored on y
    {{1, 1, 1}, {0, 0, 0}, {1e-3f, 1e-3f, 1e-3f}},
};

}  // namespace

TEST(Matrix4x4, LayoutAndAccess) {
    Matrix4x4 m = Matrix4x4::Translate({7, 8, 9});
    EXPECT_EQ(m(0, 3), 7.0f);
    EXPECT_EQ(m.m13, 8.0f);
    float cells[16];
    // A cell's index is row + 4 * column, so m13, in row 1 and column 3, lands at 1 + 12 = 13.
    m.CopyTo(cells);
    EXPECT_EQ(cells[12], 7.0f);  // column-major: the translation is the last column
    EXPECT_EQ(cells[13], 8.0f);
    EXPECT_EQ(cells[14], 9.0f);
    EXPECT_EQ(m.GetColumn(3).z, 9.0f);
    EXPECT_EQ(m.GetRow(2).w, 9.0f);
    // Out-of-range access is harmless.
    EXPECT_EQ(m(4, 0), 0.0f);
    EXPECT_EQ(m(-1, 2), 0.0f);
    // Writes outside the matrix are dropped; the comparison after both calls shows that no cell
    // changed.
    m.Set(5, 5, 1.0f);
    m.SetColumn(4, {1, 1, 1, 1});
    EXPECT_EQ(m, Matrix4x4::Translate({7, 8, 9}));
    EXPECT_EQ(m.GetColumn(-1).x, 0.0f);
    m.SetRow(1, {1, 2, 3, 4});
    EXPECT_EQ(m.m10, 1.0f);
    EXPECT_EQ(m.m13, 4.0f);
    EXPECT_TRUE(Matrix4x4::identity.IsIdentity());
}

TEST(Matrix4x4, TRSTransformsLikeTheParts) {
    Vector3 p{0.3f, -1.2f, 2.5f};
    for (const auto& pose : kPoses) {
        Quaternion q = Quaternion::Euler(pose.euler);
        Matrix4x4 m = Matrix4x4::TRS(pose.position, q, pose.scale);
        // The parts apply in a fixed order: scale, then rotate, then move. Swapping the first two
        // would differ for the poses that combine rotation with uneven scale.
        Vector3 expected = q * Vector3::Scale(pose.scale, p) + pose.position;
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected));
        EXPECT_TRUE(Near(m.MultiplyPoint(p), expected));
        // A vector is a direction, so the position drops out while rotation and scale stay.
        EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(pose.scale, p)));
        EXPECT_TRUE(Near(m, Matrix4x4::Translate(pose.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(pose.scale)));
        // Rotation and translation leave the determinant alone, so it is the product of the
        // scales: 2 * 3 * 4 = 24 for the third pose.
        EXPECT_NEAR(m.Determinant(), pose.scale.x * pose.scale.y * pose.scale.z, 1e-4f);
        EXPECT_TRUE(m.ValidTRS());
    }
}

TEST(Matrix4x4, InverseRoundTrip) {
    for (const auto& pose : kPoses) {
        Matrix4x4 m = Matrix4x4::TRS(pose.position, Quaternion::Euler(pose.euler), pose.scale);
        Matrix4x4 inv;
        // This has to stop the test on failure, since the products below mean nothing without an
        // inverse.
        ASSERT_TRUE(Matrix4x4::Inverse(m, inv));
        // Both orders are checked, with a wider tolerance because positions as large as 100
        // magnify the rounding error.
        EXPECT_TRUE(Near(m * inv, Matrix4x4::identity, 1e-3f));
        EXPECT_TRUE(Near(inv * m, Matrix4x4::identity, 1e-3f));
        EXPECT_TRUE(Near(inv.MultiplyPoint(m.MultiplyPoint({1, 2, 3})), {1, 2, 3}, 1e-3f));
    }
    // A general matrix, projective row included.
    Matrix4x4 g{Vector4{2, 1, 0, 0.5f}, Vector4{-1, 3, 1, 0}, Vector4{0, 2, 4, 1}, Vector4{1, 0, -2, 3}};
    // The last row here is not 0, 0, 0, 1, so a shortcut that inverts just rotation, scale and
    // translation would fail.
    EXPECT_TRUE(Near(g * g.Inverse(), Matrix4x4::identity, 1e-4f));
    EXPECT_NEAR(g.Determinant() * g.Inverse().Determinant(), 1.0f, 1e-4f);
    EXPECT_TRUE(Near(g.Transpose().Transpose(), g, 0));
    EXPECT_EQ(g.Transpose()(0, 3), g(3, 0));
    EXPECT_NEAR(g.Transpose().Determinant(), g.Determinant(), 1e-3f);
}

TEST(Matrix4x4, SingularMatrixHasNoInverse) {
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    // Starting from identity makes the later check meaningful: a failed inversion has to overwrite
    // the output with zero, not leave it as it was.
    Matrix4x4 out = Matrix4x4::identity;
    EXPECT_FALSE(Matrix4x4::Inverse(flat, out));
    EXPECT_EQ(out, Matrix4x4::zero);
    EXPECT_EQ(Matrix4x4::zero.Inverse(), Matrix4x4::zero);
    EXPECT_FALSE(flat.ValidTRS());
}

TEST(Matrix4x4, RotationAndScaleRebuildTheMatrix) {
    for (const auto& pose : kPoses) {
        Quaternion q = Quaternion::Euler(pose.euler);
        Matrix4x4 m = Matrix4x4::TRS(pose.position, q, pose.scale);
        // Only the recomposed matrix is compared for every pose. A mirrored matrix can be split
        // into rotation and signed scale in several ways, so the parts need not equal the ones it
        // was built from.
        Matrix4x4 rebuilt = Matrix4x4::TRS(m.GetPosition(), m.Rotation(), m.LossyScale());
        EXPECT_TRUE(Near(rebuilt, m, 1e-4f));
        if (pose.scale.x > 0 && pose.scale.y > 0 && pose.scale.z > 0) {
            // q and -q describe the same rotation, so the absolute value of the dot product is
            // compared.
            EXPECT_NEAR(std::fabs(Quaternion::Dot(m.Rotation(), q)), 1.0f, 1e-4f);
            EXPECT_TRUE(Near(m.LossyScale(), pose.scale));
        }
    }
}

TEST(Matrix4x4, ValidTRSRejectsOtherMatrices) {
    Matrix4x4 skew = Matrix4x4::identity;
    // This tilts the second axis to (0.5, 1, 0), whose dot product with the first is 0.5. Rotation
    // with scale keeps the axes perpendicular.
    skew.m01 = 0.5f;
    EXPECT_FALSE(skew.ValidTRS());
    EXPECT_FALSE(Matrix4x4::Perspective(60, 1, 0.1f, 100).ValidTRS());
    Matrix4x4 nan = Matrix4x4::identity;
    nan.m03 = std::nanf("");
    EXPECT_FALSE(nan.ValidTRS());
}

TEST(Matrix4x4, LookAt) {
    // Local +Z points at the target, so a local point 2 ahead of the origin ends up 2 further
    // along world Z.
    Matrix4x4 m = Matrix4x4::LookAt({1, 0, 0}, {1, 0, 5});
    EXPECT_TRUE(Near(m.MultiplyPoint({0, 0, 2}), {1, 0, 2}));
    Matrix4x4 side = Matrix4x4::LookAt(Vector3::zero, {10, 0, 0});
    EXPECT_TRUE(Near(side.MultiplyVector(Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(side.MultiplyVector(Vector3::up), Vector3::up));
    // With the eye on the target there is no direction to face, and the result keeps the position
    // with no rotation.
    EXPECT_TRUE(Near(Matrix4x4::LookAt({2, 2, 2}, {2, 2, 2}), Matrix4x4::Translate({2, 2, 2})));
}

TEST(Matrix4x4, PerspectiveUsesGLClipSpace) {
    const float fov = 60, aspect = 2, n = 0.5f, f = 200;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    // Half the height of the near plane: 0.5 * tan(30 degrees) is about 0.289. Times the aspect of
    // 2 it gives a half width of about 0.577, and that corner has to map to (1, 1).
    float halfHeight = n * std::tan(fov * 0.5f * platform::Mathf::Deg2Rad);
    // View space looks down -Z; near maps to -1 and far to +1.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -n}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -f}), {0, 0, 1}, 1e-3f));
    EXPECT_TRUE(Near(p.MultiplyPoint({halfHeight * aspect, halfHeight, -n}), {1, 1, -1}));
    // Our left-handed camera: flip Z, then project. A point ahead lands inside the frustum.
    Matrix4x4 camera = Matrix4x4::TRS({0, 0, -10}, Quaternion::identity, Vector3::one);
    Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * camera.Inverse();
    // The world origin is 10 in front of the camera, so it has view z = -10, between the near
    // plane at 0.5 and the far plane at 200.
    Vector3 ndc = (p * view).MultiplyPoint({0, 0, 0});
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
    Vector3 right = (p * view).MultiplyPoint({1, 0, 0});
    EXPECT_GT(right.x, 0.0f);  // world +X stays screen right
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheCube) {
    // Near and far are distances along -Z, so the box runs from z = -1 to z = -11 and its middle
    // is at -6.
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -3, -1}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 3, -11}), {1, 1, 1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -6}), {0, 0, 0}));
}

TEST(Matrix4x4, DegenerateProjectionsGiveIdentity) {
    const Matrix4x4 cases[] = {
        Matrix4x4::Perspective(0, 1, 0.1f, 10),   Matrix4x4::Perspective(180, 1, 0.1f, 10),
        Matrix4x4::Perspective(60, 0, 0.1f, 10),  Matrix4x4::Perspective(60, 1, 5, 5),
        Matrix4x4::Perspective(std::nanf(""), 1, 0.1f, 10),
        Matrix4x4::Ortho(1, 1, 0, 1, 0, 1),       Matrix4x4::Ortho(0, 1, 2, 2, 0, 1),
        Matrix4x4::Ortho(0, 1, 0, 1, 3, 3),
    };
    // Each of these would divide by zero, use the tangent of 90 degrees or spread a NaN, so
    // identity is returned instead.
    for (const auto& m : cases) EXPECT_EQ(m, Matrix4x4::identity);
}

TEST(Matrix4x4, MultiplyPointAtInfinitySkipsTheDivide) {
    Matrix4x4 p = Matrix4x4::Perspective(60, 1, 0.1f, 10);
    Vector3 r = p.MultiplyPoint({1, 1, 0});  // w = -z = 0
    // Dividing by this w would give infinite coordinates.
    EXPECT_TRUE(r.IsFinite());
}
