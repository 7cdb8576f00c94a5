/*
 * Stores a corner and a size, and derives the far edges and centre from them on demand. Sizes are
 * not checked: with a zero or negative width or height, Contains is false for every point.
 */
#pragma once
// An axis-aligned rectangle: position is the minimum corner (y grows upwards).

#include "platform/engine/Vector2.h"

#include <algorithm>

namespace Engine
{

struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    // Corners (2, 3) and (10, 7) become a width of 8 and a height of 4.
    static constexpr Rect MinMax(float xmin, float ymin, float xmax, float ymax)
    {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Points on the minimum edges are inside, points on the maximum edges are not.
    constexpr bool Contains(Vector2 p) const { return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax(); }
    // Strict comparisons mean that rectangles sharing just an edge don't overlap: one spanning x 0
    // to 10 misses one starting at x = 10.
    constexpr bool Overlaps(const Rect& o) const
    {
        return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
    }
    // Exact float comparison, with no tolerance; RectangleTransform relies on it to detect a
    // changed rectangle.
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Engine
