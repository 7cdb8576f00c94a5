#pragma once
// A 4x4 matrix for column vectors: p' = M * p, so A * B applies B first. m[row][column].

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector4.h"

namespace Engine
{

struct Matrix4x4
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Zero();
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    // Translation * Rotation * Scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Maps the box [left,right]x[bottom,top]x[-near,-far] onto the cube -1..1 (z towards -1 near).
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);

    float operator()(int row, int column) const { return m[row][column]; }
    float& operator()(int row, int column) { return m[row][column]; }
    Vector4 GetColumn(int i) const { return {m[0][i], m[1][i], m[2][i], m[3][i]}; }
    Vector4 GetRow(int i) const { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }
    void SetColumn(int i, Vector4 v);
    void SetRow(int i, Vector4 v);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    bool operator==(const Matrix4x4& o) const;

    // A point with the projective divide (w), as for camera matrices.
    Vector3 MultiplyPoint(Vector3 p) const;
    // A point through an affine matrix (no divide): the fast path for transforms.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // A direction: rotation and scale only.
    Vector3 MultiplyVector(Vector3 v) const;

    float Determinant() const;
    // The inverse; a singular matrix gives the zero matrix.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    bool IsIdentity() const { return *this == Identity(); }
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
    // Lengths of the first three columns.
    Vector3 GetLossyScale() const;
};

} // namespace Engine
