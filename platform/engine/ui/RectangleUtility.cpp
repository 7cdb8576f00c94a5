/*
 * Converts between screen points and rectangles placed anywhere in the world. Hit tests build a
 * ray from the screen point, meet it with the rectangle's plane, move that point into the
 * rectangle's own space and compare it with the edges; each stage returns false as soon as the one
 * before it fails. The bounding functions go the other way: they carry the world corners into the
 * root's space or onto the screen and keep the smallest and largest coordinates.
 */
#include "platform/engine/ui/RectangleUtility.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Camera.h"

#include <cmath>
#include <limits>

namespace Engine
{

namespace
{
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

bool RectangleUtility::ScreenPointToWorldPointInRectangle(const RectangleTransform& rect, Vector2 screenPoint,
                                                          const Camera* camera, Vector3& world)
{
    Vector3 origin, direction;
    if (!camera)
    {
        // An overlay has no camera, so the screen point itself is the world x and y, and the ray
        // runs straight along z.
        origin = Vector3(screenPoint.x, screenPoint.y, -1000.0f);
        direction = Vector3::Forward();
    }
    else if (camera->IsOrthographic())
    {
        // Orthographic rays are parallel: the origin moves with the screen point while the
        // direction stays the camera's forward. A perspective ray instead starts at the camera and
        // its direction varies.
        origin = camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f));
        direction = camera->GetTransform()->GetRotation() * Vector3::Forward();
    }
    else
    {
        origin = camera->GetTransform()->GetPosition();
        direction = (camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, 1.0f)) - origin).Normalized();
    }
    Vector3 normal = rect.GetRotation() * Vector3::Forward();
    Vector3 planePoint = rect.GetPosition();
    // A value near zero means the ray runs along the plane, and the division below would blow up.
    float denom = Vector3::Dot(direction, normal);
    if (std::fabs(denom) < 1e-6f || !Finite(origin) || !Finite(normal))
        return false;
    // For an unrotated rectangle at z 0 and the overlay origin at z -1000, this is 1000 / 1, which
    // lands on z 0.
    float t = Vector3::Dot(planePoint - origin, normal) / denom;
    world = origin + direction * t;
    return Finite(world);
}

bool RectangleUtility::ScreenPointToLocalPointInRectangle(const RectangleTransform& rect, Vector2 screenPoint,
                                                          const Camera* camera, Vector2& local)
{
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
        return false;
    Vector3 p = rect.InverseTransformPoint(world);
    if (!Finite(p))
        return false;
    local = p.XY();
    return true;
}

bool RectangleUtility::RectangleContainsScreenPoint(const RectangleTransform& rect, Vector2 screenPoint,
                                                    const Camera* camera)
{
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local))
        return false;
    Rect r = rect.GetRect();
    // Inclusive on every edge: a touch on the border of a button still hits it.
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector2 RectangleUtility::WorldToScreenPoint(const Camera* camera, Vector3 world)
{
    return camera ? camera->WorldToScreenPoint(world).XY() : world.XY();
}

Bounds RectangleUtility::CalculateRelativeRectTransformBounds(const Transform& root, const Transform& target)
{
    std::vector<RectangleTransform*> rects;
    if (target.GetSceneObject())
        target.GetSceneObject()->GetComponentsInChildren(rects, false);
    // With no rectangle found, the infinite starting limits below would otherwise be returned as
    // the box.
    if (rects.empty())
        return {};
    const float inf = std::numeric_limits<float>::infinity();
    Vector3 mn(inf, inf, inf), mx(-inf, -inf, -inf);
    Matrix4x4 toRoot = root.GetWorldToLocalMatrix();
    for (RectangleTransform* r : rects)
        for (Vector3 corner : r->GetWorldCorners())
        {
            // Every corner is transformed on its own, so rectangles rotated or scaled against the
            // root are still enclosed.
            Vector3 p = toRoot.MultiplyPoint3x4(corner);
            mn = Vector3::Min(mn, p);
            mx = Vector3::Max(mx, p);
        }
    return {mn, mx};
}

Bounds RectangleUtility::CalculateRelativeRectTransformBounds(const Transform& target)
{
    return CalculateRelativeRectTransformBounds(target, target);
}

Rect RectangleUtility::GetScreenRect(const RectangleTransform& rect, const Camera* camera)
{
    auto corners = rect.GetWorldCorners();
    // Both limits start from a real corner, so no infinite values are needed here.
    Vector2 mn = WorldToScreenPoint(camera, corners[0]), mx = mn;
    for (const Vector3& c : corners)
    {
        Vector2 s = WorldToScreenPoint(camera, c);
        mn = Vector2::Min(mn, s);
        mx = Vector2::Max(mx, s);
    }
    return Rect::MinMax(mn.x, mn.y, mx.x, mx.y);
}

} // namespace Engine
