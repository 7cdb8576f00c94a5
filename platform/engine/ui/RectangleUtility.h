#pragma once
// Rectangle maths shared by the canvas, the event system and lists: screen points to a
// rectangle's own space through a camera (null: overlay, world = screen pixels), hit tests,
// and bounds of one rectangle measured in another's space.

#include "platform/engine/Rect.h"
#include "platform/engine/Vector3.h"

namespace Engine
{

class Camera;
class RectangleTransform;
class Transform;

struct Bounds
{
    Vector3 min;
    Vector3 max;
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

class RectangleUtility
{
public:
    // The point where the camera's ray through `screenPoint` meets the rectangle's plane, in
    // world space. False when the ray is parallel to the plane (or values are not finite).
    static bool ScreenPointToWorldPointInRectangle(const RectangleTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& world);
    // The same in the rectangle's own space (pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(const RectangleTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectangleTransform& rect, Vector2 screenPoint, const Camera* camera);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    // The box around `target` and all active rectangles under it, in `root`'s space.
    static Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& target);
    static Bounds CalculateRelativeRectTransformBounds(const Transform& target);
    // The rectangle's world corners projected to the screen, as a bounding box.
    static Rect GetScreenRect(const RectangleTransform& rect, const Camera* camera);
};

} // namespace Engine
