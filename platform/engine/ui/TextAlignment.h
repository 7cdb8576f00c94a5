#pragma once
// Where content sits in a box: text alignment and layout groups' child alignment.

namespace Engine
{

enum class TextAlignment
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0 left / 0.5 centre / 1 right; 0 top / 0.5 middle / 1 bottom (fractions from the upper left).
inline float AnchorFractionX(TextAlignment a) { return float(int(a) % 3) * 0.5f; }
inline float AnchorFractionFromTop(TextAlignment a) { return float(int(a) / 3) * 0.5f; }

} // namespace Engine
