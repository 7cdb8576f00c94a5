/*
 * Converts a pointer position into a fraction along one axis of an area, and places a rectangle
 * between two such fractions.
 */
#include "platform/engine/ui/ControlDirection.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectangleUtility.h"

namespace Engine
{

bool ControlAxis::LocalPoint(const RectangleTransform& area, const PointerEventData& e, Vector2& local)
{
    Camera* camera = e.pressEventCamera() ? e.pressEventCamera() : e.enterEventCamera();
    return RectangleUtility::ScreenPointToLocalPointInRectangle(area, e.position, camera, local);
}

float ControlAxis::Fraction(const RectangleTransform& area, Vector2 local, int axis, float inset)
{
    Rect r = area.GetRect();
    float min = (axis == 0 ? r.x : r.y) + inset;
    float size = (axis == 0 ? r.width : r.height) - 2 * inset;
    // Not clamped: with x -100, width 200 and inset 10, local 0 gives 90 / 180 = 0.5, while local
    // 100 gives about 1.06. An area used up by its insets gives 0.
    return size > 0 ? (local[axis] - min) / size : 0.0f;
}

void ControlAxis::Place(RectangleTransform& rect, int axis, float from, float to)
{
    Vector2 min = Vector2::Zero(), max = Vector2::One();
    min[axis] = from;
    max[axis] = to;
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
    // With zero offset and size delta the edges lie exactly on the anchors.
    rect.SetAnchoredPosition(Vector2::Zero());
    rect.SetSizeDelta(Vector2::Zero());
}

} // namespace Engine
