/*
 * Three-component counterpart of Vector2, which it converts to and from. Adding z is implicit,
 * while dropping it has to be asked for through a cast or XY. The compound assignments reuse the
 * binary operators, and lengths, distances and tolerant comparison all pass through SqrMagnitude.
 */
#pragma once
// A 3D vector (transform positions, scales, Euler angles in degrees).

#include "platform/engine/Vector2.h"

#include <cmath>

namespace Engine
{

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // z may be left out, so {x, y} makes a point in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // Explicit because z is lost; an implicit conversion would let a 3D value slip unnoticed into
    // 2D maths.
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector2 XY() const { return {x, y}; }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }

    // Indexes 0 and 1 select x and y; every other value falls through to z unchecked.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const
    {
        float m = Magnitude();
        // Vectors too short to have a usable direction become Zero instead of being divided by a
        // tiny length.
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b)
    {
        // Order matters: swapping a and b negates the result. Right x Up gives (0*0 - 0*1, 0*0 -
        // 1*0, 1*1 - 0*0) = (0, 0, 1), which is Forward.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, MathUtil::Clamp01(t)); }
    // Each component is blended by itself, so Euler angles do not take the short way round:
    // halfway from 350 to 10 degrees is 180, not 0.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta)
    {
        Vector3 d = target - current;
        float m = d.Magnitude();
        // The last step returns target itself, so an exact == against it succeeds on arrival. m ==
        // 0 is tested as well because a negative maxDelta fails the first test and would then
        // divide by zero.
        return m <= maxDelta || m == 0.0f ? target : current + d / m * maxDelta;
    }
    static bool Approximately(Vector3 a, Vector3 b, float tolerance = 1e-5f)
    {
        // Squared distance against squared tolerance: offsets on several axes add up, so each may
        // be within tolerance while the whole is not.
        return (a - b).SqrMagnitude() <= tolerance * tolerance;
    }
};

} // namespace Engine
