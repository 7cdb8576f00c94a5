#pragma once
// Effects drawn from what is already in the frame, inside a rectangle: a sepia tone, and a blur
// (a copy down-sampled by two, blurred across then down by a box of the given radius, and
// scaled back up). Each reads only pixels inside its rectangle, so a rectangle drawn again
// from its clears gives the same pixels as the whole frame.

#include "platform/engine/render/Rasterizer.h"

namespace Engine
{

enum class ScreenEffect
{
    None,
    Sepia, // amount: how much of the tone, 0..1
    Blur,  // amount: the radius in pixels of the down-sampled copy
};

class ScreenEffects
{
public:
    static void Apply(Texture& frame, ScreenEffect effect, float amount, const RasterRegion& rect);
};

} // namespace Engine
