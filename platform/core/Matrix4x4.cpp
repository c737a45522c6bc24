/*
 * Implements a 4x4 float matrix that multiplies column vectors and keeps translation in the fourth
 * column. Indexed access goes through one table of member pointers, while the transform code names
 * the fields directly. Determinant and inverse share one set of double-precision minors. Rotation,
 * LossyScale and ValidTRS read back the column layout that TRS writes, so a change to that layout
 * must be made in all of them. Out-of-range indices, singular matrices and unusable projection
 * inputs give fixed results instead of errors.
 */
#include "platform/core/Matrix4x4.h"

#include <cmath>

namespace platform {

namespace {
// Column-major cell order; member pointers keep indexing well defined.
constexpr float Matrix4x4::*kCells[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

bool InRange(int i) { return i >= 0 && i < 4; }
}  // namespace

float Matrix4x4::Get(int row, int column) const {
    if (!InRange(row) || !InRange(column)) return 0.0f;
    // Row 1, column 2 becomes 2 * 4 + 1 = 9, the table entry for m12.
    return this->*kCells[column * 4 + row];
}

void Matrix4x4::Set(int row, int column, float value) {
    if (!InRange(row) || !InRange(column)) return;
    this->*kCells[column * 4 + row] = value;
}

void Matrix4x4::CopyTo(float out[16]) const {
    // Writes column after column, so the translation lands in out[12] to out[14].
    for (int i = 0; i < 16; ++i) out[i] = this->*kCells[i];
}

Vector4 Matrix4x4::GetColumn(int i) const {
    if (!InRange(i)) return {};
    return {Get(0, i), Get(1, i), Get(2, i), Get(3, i)};
}

Vector4 Matrix4x4::GetRow(int i) const {
    if (!InRange(i)) return {};
    return {Get(i, 0), Get(i, 1), Get(i, 2), Get(i, 3)};
}

void Matrix4x4::SetColumn(int i, Vector4 v) {
    if (!InRange(i)) return;
    for (int r = 0; r < 4; ++r) Set(r, i, v[r]);
}

void Matrix4x4::SetRow(int i, Vector4 v) {
    if (!InRange(i)) return;
    for (int c = 0; c < 4; ++c) Set(i, c, v[c]);
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float s = 0.0f;
            // Row of this times column of b: the product applies b to a vector first, then this.
            for (int k = 0; k < 4; ++k) s += Get(r, k) * b.Get(k, c);
            out.Set(r, c, s);
        }
    }
    return out;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z + m03 * v.w,
            m10 * v.x + m11 * v.y + m12 * v.z + m13 * v.w,
            m20 * v.x + m21 * v.y + m22 * v.z + m23 * v.w,
            m30 * v.x + m31 * v.y + m32 * v.z + m33 * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& b) const {
    // Compares exactly, with no tolerance; a matrix holding a NaN is not equal even to itself.
    for (int i = 0; i < 16; ++i)
        if (this->*kCells[i] != b.*kCells[i]) return false;
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p, 1.0f};
    // The perspective divide is skipped when w is 0 or not finite, and x, y and z are returned
    // undivided.
    if (r.w == 0.0f || !std::isfinite(r.w)) return {r.x, r.y, r.z};
    float inv = 1.0f / r.w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    // Ignores the bottom row and does not divide, so it agrees with MultiplyPoint only when that
    // row acts as 0, 0, 0, 1.
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03,
            m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // Leaves out the fourth column, so translation has no effect on a direction; scale still
    // changes its length.
    return {m00 * v.x + m01 * v.y + m02 * v.z,
            m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.Set(c, r, Get(r, c));
    return t;
}

namespace {
// Cofactor expansion in double: the 2x2 minors shared by determinant and inverse.
struct Minors {
    double a[4][4];
    double s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
    explicit Minors(const Matrix4x4& m) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) a[r][c] = m.Get(r, c);
        // The s minors come from rows 0 and 1, the c minors from rows 2 and 3. Both number the
        // column pairs in the order 01, 02, 03, 12, 13, 23.
        s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    }
    // Each s minor meets the c minor of the two remaining columns, such as s0 (columns 0 and 1)
    // with c5 (columns 2 and 3).
    double Det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace

float Matrix4x4::Determinant() const { return static_cast<float>(Minors(*this).Det()); }

bool Matrix4x4::Inverse(const Matrix4x4& m, Matrix4x4& result) {
    // Minors copies the cells before result is written, so m and result may be the same object.
    Minors k(m);
    double det = k.Det();
    // Only an exactly zero or non-finite determinant is refused; a uniform scale of 0.001, with
    // determinant about 1e-9, still inverts.
    if (det == 0.0 || !std::isfinite(det)) {
        result = zero;
        return false;
    }
    const auto& a = k.a;
    double inv = 1.0 / det;
    double b[4][4];
    // Each cell is a signed 3x3 cofactor, transposed and divided by the determinant. For a scale
    // of (2, 4, 5) the determinant is 40, and b[0][0] = 4 * 5 / 40 = 0.5.
    b[0][0] = (a[1][1] * k.c5 - a[1][2] * k.c4 + a[1][3] * k.c3) * inv;
    b[0][1] = (-a[0][1] * k.c5 + a[0][2] * k.c4 - a[0][3] * k.c3) * inv;
    b[0][2] = (a[3][1] * k.s5 - a[3][2] * k.s4 + a[3][3] * k.s3) * inv;
    b[0][3] = (-a[2][1] * k.s5 + a[2][2] * k.s4 - a[2][3] * k.s3) * inv;
    b[1][0] = (-a[1][0] * k.c5 + a[1][2] * k.c2 - a[1][3] * k.c1) * inv;
    b[1][1] = (a[0][0] * k.c5 - a[0][2] * k.c2 + a[0][3] * k.c1) * inv;
    b[1][2] = (-a[3][0] * k.s5 + a[3][2] * k.s2 - a[3][3] * k.s1) * inv;
    b[1][3] = (a[2][0] * k.s5 - a[2][2] * k.s2 + a[2][3] * k.s1) * inv;
    b[2][0] = (a[1][0] * k.c4 - a[1][1] * k.c2 + a[1][3] * k.c0) * inv;
    b[2][1] = (-a[0][0] * k.c4 + a[0][1] * k.c2 - a[0][3] * k.c0) * inv;
    b[2][2] = (a[3][0] * k.s4 - a[3][1] * k.s2 + a[3][3] * k.s0) * inv;
    b[2][3] = (-a[2][0] * k.s4 + a[2][1] * k.s2 - a[2][3] * k.s0) * inv;
    b[3][0] = (-a[1][0] * k.c3 + a[1][1] * k.c1 - a[1][2] * k.c0) * inv;
    b[3][1] = (a[0][0] * k.c3 - a[0][1] * k.c1 + a[0][2] * k.c0) * inv;
    b[3][2] = (-a[3][0] * k.s3 + a[3][1] * k.s1 - a[3][2] * k.s0) * inv;
    b[3][3] = (a[2][0] * k.s3 - a[2][1] * k.s1 + a[2][2] * k.s0) * inv;
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.Set(r, c, static_cast<float>(b[r][c]));
    result = out;
    return true;
}

Matrix4x4 Matrix4x4::Inverse() const {
    Matrix4x4 r;
    // The success flag is dropped here, so callers see a singular matrix only as an all-zero
    // result.
    Inverse(*this, r);
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // The formulas below give a pure rotation only for a unit quaternion.
    q = q.Normalized();
    float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 m = identity;
    // For 90 degrees about z, zz and wz are both 1, so m00 = 0, m01 = -1 and m10 = 1: the x axis
    // turns onto y.
    m.m00 = 1 - (yy + zz); m.m01 = xy - wz;       m.m02 = xz + wy;
    m.m10 = xy + wz;       m.m11 = 1 - (xx + zz); m.m12 = yz - wx;
    m.m20 = xz - wy;       m.m21 = yz + wx;       m.m22 = 1 - (xx + yy);
    return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 m = identity;
    m.m03 = v.x; m.m13 = v.y; m.m23 = v.z;
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    Matrix4x4 m = identity;
    m.m00 = v.x; m.m11 = v.y; m.m22 = v.z;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 m = Rotate(rotation);
    // Scaling the rotation's columns equals Translate * Rotate * Scale without two full products,
    // so scale acts first, along the local axes.
    m.m00 *= scale.x; m.m10 *= scale.x; m.m20 *= scale.x;
    m.m01 *= scale.y; m.m11 *= scale.y; m.m21 *= scale.y;
    m.m02 *= scale.z; m.m12 *= scale.z; m.m22 *= scale.z;
    m.m03 = position.x; m.m13 = position.y; m.m23 = position.z;
    return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    // Gives the placement of an object standing at from; a view matrix would be the inverse.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // The negated range test also rejects a NaN angle, which would pass two separate out-of-range
    // comparisons.
    if (!(fovDegrees > 0.0f && fovDegrees < 180.0f) || aspect == 0.0f || !std::isfinite(aspect) ||
        zNear == zFar || !std::isfinite(zNear) || !std::isfinite(zFar))
        return identity;
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    float depth = zNear - zFar;
    Matrix4x4 m;
    m.m00 = f / aspect;
    m.m11 = f;
    // Maps depth to -1..1: with zNear = 1 and zFar = 3, m22 = -2 and m23 = -3, so z = -1 gives -1
    // and z = -3 gives 3 / 3 = 1.
    m.m22 = (zFar + zNear) / depth;
    m.m23 = 2.0f * zFar * zNear / depth;
    // Puts -z into w, so the later divide shrinks points by their distance along the negative z
    // axis.
    m.m32 = -1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    float w = right - left, h = top - bottom, d = zFar - zNear;
    if (w == 0.0f || h == 0.0f || d == 0.0f || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(d))
        return identity;
    Matrix4x4 m = identity;
    // Maps each range to -1..1: left = 0 and right = 10 give m00 = 0.2 and m03 = -1, so x = 10
    // lands on 1.
    m.m00 = 2.0f / w;
    m.m11 = 2.0f / h;
    m.m22 = -2.0f / d;
    m.m03 = -(right + left) / w;
    m.m13 = -(top + bottom) / h;
    m.m23 = -(zFar + zNear) / d;
    return m;
}

Quaternion Matrix4x4::Rotation() const {
    // Column 0 is not consulted, so a mirrored x axis leaves no trace here; LossyScale reports it.
    Vector3 forward{m02, m12, m22};
    Vector3 up{m01, m11, m21};
    return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::LossyScale() const {
    Vector3 s{Vector3{m00, m10, m20}.Magnitude(), Vector3{m01, m11, m21}.Magnitude(),
              Vector3{m02, m12, m22}.Magnitude()};
    // Rotation() keeps y and z; a mirror shows up as a negative determinant.
    Vector3 c0{m00, m10, m20}, c1{m01, m11, m21}, c2{m02, m12, m22};
    // A scale of (-2, 1, 1) gives a triple product of -2, so x becomes -2. Two mirrored axes
    // cancel out and read back as positive.
    if (Vector3::Dot(Vector3::Cross(c1, c2), c0) < 0.0f) s.x = -s.x;
    return s;
}

bool Matrix4x4::ValidTRS() const {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(this->*kCells[i])) return false;
    if (m30 != 0.0f || m31 != 0.0f || m32 != 0.0f || m33 != 1.0f) return false;
    Vector3 c[3] = {{m00, m10, m20}, {m01, m11, m21}, {m02, m12, m22}};
    float len[3];
    for (int i = 0; i < 3; ++i) {
        len[i] = c[i].Magnitude();
        // An axis of almost no length has no usable direction.
        if (len[i] < 1e-12f) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            // Dividing by both lengths would give the cosine, so this bounds it at 1e-4 whatever
            // the scale. Sheared axes fail; mirrored ones pass.
            if (std::fabs(Vector3::Dot(c[i], c[j])) > 1e-4f * len[i] * len[j]) return false;
        }
    }
    return true;
}

}  // namespace platform
