/*
 * Builds, combines, applies and inverts 4x4 matrices. Most builders start from a
 * default-constructed matrix, which is the identity, and write just the cells that differ; the
 * perspective builder starts from zero instead. Rotation goes through the combined
 * translate-rotate-scale builder, and determinant and inverse share one cofactor routine that
 * works in double. No state is kept between calls, so a result depends on the operands alone.
 */
#include "platform/engine/Matrix4x4.h"

#include <cmath>

namespace Engine
{

Matrix4x4 Matrix4x4::Zero()
{
    Matrix4x4 r;
    for (auto& row : r.m)
        for (float& v : row)
            v = 0.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t)
{
    Matrix4x4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return TRS(Vector3::Zero(), q, Vector3::One()); }

Matrix4x4 Matrix4x4::Scale(Vector3 s)
{
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// Expands the quaternion into a rotation and multiplies its columns by s.x, s.y and s.z, which
// makes the scale act first. The formula expects a unit quaternion; another length distorts the
// result. Example: x = y = 0 and z = w = 0.7071 give zz = wz = 0.5, so with unit scale m[1][0] = 1
// and m[0][1] = -1, and the x axis turns to +y.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.m[0][0] = (1.0f - 2.0f * (yy + zz)) * s.x;
    r.m[0][1] = 2.0f * (xy - wz) * s.y;
    r.m[0][2] = 2.0f * (xz + wy) * s.z;
    r.m[1][0] = 2.0f * (xy + wz) * s.x;
    r.m[1][1] = (1.0f - 2.0f * (xx + zz)) * s.y;
    r.m[1][2] = 2.0f * (yz - wx) * s.z;
    r.m[2][0] = 2.0f * (xz - wy) * s.x;
    r.m[2][1] = 2.0f * (yz + wx) * s.y;
    r.m[2][2] = (1.0f - 2.0f * (xx + yy)) * s.z;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

// The two bounds of each pair must differ, since their difference is the divisor. Example: left 0
// and right 800 give m[0][0] = 0.0025 and m[0][3] = -1, so x = 800 lands on 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    // The minus sign makes the view look down -z: with zNear 1 and zFar 3 this cell is -1 and the
    // offset below is -2, so z = -1 gives -1 and z = -3 gives 1.
    r.m[2][2] = -2.0f / (zFar - zNear);
    r.m[0][3] = -(right + left) / (right - left);
    r.m[1][3] = -(top + bottom) / (top - bottom);
    r.m[2][3] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    float f = 1.0f / std::tan(fovYDegrees * MathUtil::Deg2Rad * 0.5f);
    Matrix4x4 r = Zero();
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    r.m[2][2] = (zFar + zNear) / (zNear - zFar);
    r.m[2][3] = 2.0f * zFar * zNear / (zNear - zFar);
    // Puts -z into w, so the divide in MultiplyPoint shrinks distant points. With zNear 1 and zFar
    // 3, z = -3 gives 6 - 3 = 3 over w = 3, which is 1. Starting from the identity would leave a 1
    // in m[3][3] and spoil w.
    r.m[3][2] = -1.0f;
    return r;
}

void Matrix4x4::SetColumn(int i, Vector4 v)
{
    m[0][i] = v.x;
    m[1][i] = v.y;
    m[2][i] = v.z;
    m[3][i] = v.w;
}

void Matrix4x4::SetRow(int i, Vector4 v)
{
    m[i][0] = v.x;
    m[i][1] = v.y;
    m[i][2] = v.z;
    m[i][3] = v.w;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    // The product goes into a separate matrix because later cells still need the operands' old
    // values; a = a * b therefore works.
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
            m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w};
}

// Compares exactly, without a tolerance: a matrix that comes back to the identity with rounding
// errors fails IsIdentity, and one holding a NaN is not equal to itself.
bool Matrix4x4::operator==(const Matrix4x4& o) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    Vector4 r = *this * Vector4(p, 1.0f);
    // With w = 0 there is no finite point, so the coordinates come back undivided.
    float w = r.w != 0.0f ? 1.0f / r.w : 1.0f;
    return {r.x * w, r.y * w, r.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

namespace
{
// Cofactor expansion in double: transform hierarchies multiply many matrices and the
// inverse of a nearly singular one should not blow up in float.
void Cofactors(const Matrix4x4& a, double inv[16], double& det)
{
    // Row-major copy: s[4 * row + column]. The cofactors below are stored already transposed, so
    // inv[i] / det is directly cell i of the inverse.
    double s[16];
    for (int i = 0; i < 16; ++i)
        s[i] = a.m[i / 4][i % 4];
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
             s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
             s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
             s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
              s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
             s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
             s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
             s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
              s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
             s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
             s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
              s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
              s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
             s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
             s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
              s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] + s[8] * s[1] * s[6] -
              s[8] * s[2] * s[5];
    // Expands along the first row, whose cofactors sit at 0, 4, 8 and 12 because inv is
    // transposed.
    det = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
}
} // namespace

float Matrix4x4::Determinant() const
{
    double inv[16], det;
    Cofactors(*this, inv, det);
    return static_cast<float>(det);
}

Matrix4x4 Matrix4x4::Inverse() const
{
    double inv[16], det;
    Cofactors(*this, inv, det);
    // Tests for exactly zero, so a nearly singular matrix is still inverted and gets large cells.
    // The finite check stops NaN or infinite input from spreading through the division.
    if (det == 0.0 || !std::isfinite(det))
        return Zero();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const
{
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

// Lengths carry no sign, so a mirrored axis reads as positive: a scale of (-2, 1, 1) gives (2, 1,
// 1).
Vector3 Matrix4x4::GetLossyScale() const
{
    return {GetColumn(0).XYZ().Magnitude(), GetColumn(1).XYZ().Magnitude(), GetColumn(2).XYZ().Magnitude()};
}

} // namespace Engine
