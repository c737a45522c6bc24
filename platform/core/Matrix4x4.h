#pragma once
// 4x4 matrix for transforms and projections. Field mRC is row R, column C;
// fields are stored column by column so CopyTo gives what GL expects.
// Vectors are columns: M * v, and A * B applies B first.
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace platform {

class Matrix4x4 {
public:
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;  // column 0
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;  // column 1
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;  // column 2
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;  // column 3

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m00(c0.x), m10(c0.y), m20(c0.z), m30(c0.w),
          m01(c1.x), m11(c1.y), m21(c1.z), m31(c1.w),
          m02(c2.x), m12(c2.y), m22(c2.z), m32(c2.w),
          m03(c3.x), m13(c3.y), m23(c3.z), m33(c3.w) {}

    static const Matrix4x4 identity, zero;

    // Out-of-range cells read as 0 and ignore writes.
    float Get(int row, int column) const;
    void Set(int row, int column, float value);
    float operator()(int row, int column) const { return Get(row, column); }
    // Column-major, 16 floats.
    void CopyTo(float out[16]) const;

    // Out-of-range indices give a zero vector / do nothing.
    Vector4 GetColumn(int i) const;
    Vector4 GetRow(int i) const;
    void SetColumn(int i, Vector4 v);
    void SetRow(int i, Vector4 v);

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(Vector4 v) const;
    bool operator==(const Matrix4x4& b) const;
    bool operator!=(const Matrix4x4& b) const { return !(*this == b); }

    // Full projective transform with the divide by w; a w of 0 (a point at
    // infinity) skips the divide rather than producing infinities.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row. Faster; right for TRS matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Direction: upper 3x3 only, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    float Determinant() const;
    Matrix4x4 Transpose() const;
    // General inverse. A singular (or non-finite) matrix gives zero and false.
    static bool Inverse(const Matrix4x4& m, Matrix4x4& result);
    Matrix4x4 Inverse() const;
    bool IsIdentity() const { return *this == identity; }

    // Translation * Rotation * Scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 v);
    // Object-to-world matrix of something at `from` whose +Z faces `to`
    // (not a view matrix). Coincident points keep the identity rotation.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up = Vector3::up);

    // Projections in GL clip convention (NDC z in [-1, 1]). They take a
    // right-handed view space looking down -Z: a point at view z = -near maps to
    // NDC z = -1, at z = -far to +1. Our world is left-handed looking down +Z, so
    // the camera's view matrix is Scale(1, 1, -1) * worldToLocal. Degenerate
    // arguments (zero aspect, near == far, fov outside (0, 180), empty ranges)
    // give identity rather than infinities.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    Vector3 GetPosition() const { return {m03, m13, m23}; }
    // Rotation of a TRS matrix with the scale removed; together with LossyScale
    // it rebuilds the matrix, a mirror being folded into a negative x scale.
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    // True when this is translation * rotation * (possibly negative, non-zero) scale.
    bool ValidTRS() const;
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0},
                                                Vector4{0, 0, 1, 0}, Vector4{0, 0, 0, 1}};

}  // namespace platform
