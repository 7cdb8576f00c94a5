/*
 * Float-pair value type whose operators and helpers return new vectors, apart from the compound
 * assignments and the non-const index, which change or expose the object itself. The compound
 * assignments are built on the binary operators, and every length-based helper ends in
 * SqrMagnitude, so changing one of those changes all that rests on it.
 */
#pragma once
// A 2D vector (positions on the canvas, touch positions, sizes). Equality is exact; use
// Approximately for tolerant comparisons.

#include "platform/engine/MathUtil.h"

#include <cmath>

namespace Engine
{

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    // Index 0 selects x and every other value selects y; there is no range check.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    Vector2& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector2&) const = default;

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // A length of 1e-5 or less gives Zero, which keeps the division away from zero; (3, 4) has
    // length 5 and becomes (0.6, 0.8).
    Vector2 Normalized() const
    {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, MathUtil::Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Taken per component, so the result can be a corner that is neither input. fmin passes over a
    // NaN when the other value is a number.
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta)
    {
        Vector2 d = target - current;
        float m = d.Magnitude();
        // Within reach the exact target is returned, so repeated calls arrive without overshoot or
        // rounding drift. From (0, 0) to (3, 4) with maxDelta 2, m is 5 and the step is (1.2,
        // 1.6). The zero test matters for a negative maxDelta, where 0 / 0 would follow.
        return m <= maxDelta || m == 0.0f ? target : current + d / m * maxDelta;
    }
    static bool Approximately(Vector2 a, Vector2 b, float tolerance = 1e-5f)
    {
        // The tolerance bounds the distance between the points, not each component; comparing
        // squares saves the root.
        return (a - b).SqrMagnitude() <= tolerance * tolerance;
    }
};

} // namespace Engine
