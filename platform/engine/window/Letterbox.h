#pragma once
// Where a rendered frame sits in a window: scaled to fit with its aspect kept and centred, the
// rest left as bars. Window events arrive in window points from the top-left, while drawing and
// the frame work in drawable pixels (more of them than points on a high-density display) and
// touches in render pixels from the bottom-left; this is the one place that converts.
// Coordinates are continuous: the mouse's whole-point position (x, y) names the cell whose
// centre is (x + 0.5, y + 0.5), which is what callers pass.

#include "platform/engine/Vector2.h"

namespace Engine
{

struct Letterbox
{
    // The frame's rectangle in drawable pixels, top-left origin. Empty when nothing fits.
    int x = 0, y = 0, width = 0, height = 0;
    int frameWidth = 0, frameHeight = 0;
    // Drawable pixels per window point, on each axis.
    float densityX = 1.0f, densityY = 1.0f;

    // Sizes below 1 give an empty box (a window shrunk to nothing, a frame not rendered yet).
    static Letterbox Fit(int frameWidth, int frameHeight, int drawableWidth, int drawableHeight, int windowWidth,
                         int windowHeight);

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Whether a window point falls on the frame (not on a bar).
    bool Contains(Vector2 windowPoint) const;
    // The render pixel under a window point, clamped onto the frame so a drag that leaves it
    // keeps reporting its edge. (0,0) for an empty box.
    Vector2 ToRender(Vector2 windowPoint) const;
    // Whole drawable pixels per frame pixel when the scale is an exact integer (crisp pixel
    // doubling), else 0.
    int IntegerScale() const;
};

} // namespace Engine
