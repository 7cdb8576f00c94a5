#pragma once
// The direction a slider or a scrollbar grows in, and the pointer maths both share.

#include "platform/engine/Vector2.h"
#include "platform/engine/ui/EventData.h"

namespace Engine
{

class RectangleTransform;

enum class ControlDirection
{
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom,
};

struct ControlAxis
{
    // 0 = x, 1 = y.
    static int Of(ControlDirection d)
    {
        return d == ControlDirection::LeftToRight || d == ControlDirection::RightToLeft ? 0 : 1;
    }
    static bool Reversed(ControlDirection d)
    {
        return d == ControlDirection::RightToLeft || d == ControlDirection::TopToBottom;
    }
    // A navigation move along the direction: 1 towards its end, -1 towards its start, 0 across.
    static float Along(ControlDirection d, MoveDirection move)
    {
        float along = Of(d) == 0 ? (move == MoveDirection::Right  ? 1.0f
                                    : move == MoveDirection::Left ? -1.0f
                                                                  : 0.0f)
                                 : (move == MoveDirection::Up     ? 1.0f
                                    : move == MoveDirection::Down ? -1.0f
                                                                  : 0.0f);
        return Reversed(d) ? -along : along;
    }
    // The pointer in `area`'s own space; false when it misses the area's plane.
    static bool LocalPoint(const RectangleTransform& area, const PointerEventData& e, Vector2& local);
    // Where `local` falls along `axis` of `area`: 0 at its min edge, 1 at its max edge (not
    // clamped). `inset` shortens the area by that much at both ends (a handle's half size).
    static float Fraction(const RectangleTransform& area, Vector2 local, int axis, float inset = 0);
    // Places `rect` along `axis` between fractions `from` and `to` of its parent (anchors),
    // stretching it across the other axis; the offsets are cleared.
    static void Place(RectangleTransform& rect, int axis, float from, float to);
};

} // namespace Engine
