/*
 * Computes the centred rectangle a frame takes in a window, then uses it to map window points back
 * onto the frame. Fit fills in the rectangle and the densities; the other methods only read them,
 * and each gives a fixed answer for an empty box.
 */
#include "platform/engine/window/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

Letterbox Letterbox::Fit(int frameWidth, int frameHeight, int drawableWidth, int drawableHeight, int windowWidth,
                         int windowHeight)
{
    Letterbox box;
    box.frameWidth = frameWidth;
    box.frameHeight = frameHeight;
    if (windowWidth > 0 && windowHeight > 0)
    {
        box.densityX = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
        box.densityY = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    }
    if (frameWidth < 1 || frameHeight < 1 || drawableWidth < 1 || drawableHeight < 1)
        return box;
    // Integer arithmetic: whichever side limits, that side fills the drawable exactly.
    int64_t fw = frameWidth, fh = frameHeight, dw = drawableWidth, dh = drawableHeight;
    // Compares dw/fw with dh/fh without dividing. A 1920x1080 frame in a 1000x1000 drawable gives
    // 1080000 <= 1920000, so width limits: height is (1080000 + 960) / 1920 = 563 and y is 218.
    if (dw * fh <= dh * fw)
    {
        box.width = drawableWidth;
        box.height = static_cast<int>((dw * fh + fw / 2) / fw);
    }
    else
    {
        box.height = drawableHeight;
        box.width = static_cast<int>((dh * fw + fh / 2) / fh);
    }
    box.width = std::clamp(box.width, 0, drawableWidth);
    box.height = std::clamp(box.height, 0, drawableHeight);
    box.x = (drawableWidth - box.width) / 2;
    box.y = (drawableHeight - box.height) / 2;
    return box;
}

bool Letterbox::Contains(Vector2 p) const
{
    if (IsEmpty())
        return false;
    float dx = p.x * densityX - static_cast<float>(x);
    float dy = p.y * densityY - static_cast<float>(y);
    return dx >= 0.0f && dy >= 0.0f && dx < static_cast<float>(width) && dy < static_cast<float>(height);
}

Vector2 Letterbox::ToRender(Vector2 p) const
{
    if (IsEmpty())
        return Vector2(0.0f, 0.0f);
    float dx = p.x * densityX - static_cast<float>(x);
    float dy = p.y * densityY - static_cast<float>(y);
    float rx = dx * static_cast<float>(frameWidth) / static_cast<float>(width);
    float ry = dy * static_cast<float>(frameHeight) / static_cast<float>(height);
    rx = std::clamp(rx, 0.0f, static_cast<float>(frameWidth));
    ry = std::clamp(ry, 0.0f, static_cast<float>(frameHeight));
    // Turns y upwards: the frame's top edge gives frameHeight, its bottom edge 0.
    return Vector2(rx, static_cast<float>(frameHeight) - ry);
}

int Letterbox::IntegerScale() const
{
    // The empty test comes first, so a zero frame size never reaches the remainder.
    if (IsEmpty() || width % frameWidth != 0 || height % frameHeight != 0)
        return 0;
    int scale = width / frameWidth;
    return scale == height / frameHeight ? scale : 0;
}

} // namespace Engine
