/*
 * Decides where two kinds of UI mask let pointer hits through, and computes the area the
 * rectangular kind clips to. Both mark the canvas draw list dirty when switched on or off. The hit
 * test and the screen clip of the rectangular kind share one padded rectangle, so drawing and
 * input follow the same area.
 */
#include "platform/engine/ui/Mask.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/CanvasDrawList.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectangleMask.h"
#include "platform/engine/ui/RectangleUtility.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Mask)
ENGINE_REGISTER_TYPE(RectangleMask)

Graphic* Mask::GetGraphic() const { return GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const
{
    Graphic* g = GetGraphic();
    return IsActiveAndEnabled() && g && g->IsActiveAndEnabled();
}

// A mask that is not in effect lets hits through, and so does one without a rectangle.
bool Mask::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera)
{
    if (!MaskEnabled())
        return true;
    RectangleTransform* rt = GetSceneObject()->GetRectangleTransform();
    return !rt || RectangleUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

void Mask::OnEnable() { CanvasDrawList::MarkDirty(); }
void Mask::OnDisable() { CanvasDrawList::MarkDirty(); }

Rect RectangleMask::GetClipRect() const
{
    RectangleTransform* rt = GetSceneObject()->GetRectangleTransform();
    if (!rt)
        return {};
    Rect r = rt->GetRect();
    // Padding moves each edge inwards: a span of 0 to 100 with x 10 and z 20 becomes 10 to 80.
    // Negative padding enlarges the area.
    return Rect::MinMax(r.XMin() + m_Padding.x, r.YMin() + m_Padding.y, r.XMax() - m_Padding.z, r.YMax() - m_Padding.w);
}

Rect RectangleMask::GetScreenClipRect(const Camera* camera) const
{
    RectangleTransform* rt = GetSceneObject()->GetRectangleTransform();
    if (!rt)
        return {};
    Rect r = GetClipRect();
    Vector3 corners[4] = {
        {r.XMin(), r.YMin(), 0}, {r.XMin(), r.YMax(), 0}, {r.XMax(), r.YMax(), 0}, {r.XMax(), r.YMin(), 0}};
    Vector2 mn, mx;
    for (int i = 0; i < 4; ++i)
    {
        Vector2 s = RectangleUtility::WorldToScreenPoint(camera, rt->TransformPoint(corners[i]));
        // The first corner seeds both bounds, so the initial values of mn and mx never count. A
        // rotated rectangle yields its enclosing box, larger than the rectangle itself.
        mn = i == 0 ? s : Vector2::Min(mn, s);
        mx = i == 0 ? s : Vector2::Max(mx, s);
    }
    return Rect::MinMax(mn.x, mn.y, mx.x, mx.y);
}

bool RectangleMask::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera)
{
    if (!IsActiveAndEnabled())
        return true;
    // Testing in local space keeps the result exact under rotation. A missing rectangle or a
    // failed projection rejects the hit; points on the edges count as inside.
    RectangleTransform* rt = GetSceneObject()->GetRectangleTransform();
    Vector2 local;
    if (!rt || !RectangleUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local))
        return false;
    Rect r = GetClipRect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

void RectangleMask::OnEnable() { CanvasDrawList::MarkDirty(); }
void RectangleMask::OnDisable() { CanvasDrawList::MarkDirty(); }

} // namespace Engine
