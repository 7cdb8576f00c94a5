/*
 * Sets the object's own size from its measured minimum or preferred size, one axis per call, and
 * requests a layout rebuild when something it depends on changes. The horizontal call must come
 * first, because it clears the tracker to which both axes then add their driven property.
 */
#include "platform/engine/ui/ContentSizeFitter.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/LayoutMeasure.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(ContentSizeFitter)

void ContentSizeFitter::SetHorizontalFit(FitMode m)
{
    if (m == m_Fit[0])
        return;
    m_Fit[0] = m;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m)
{
    if (m == m_Fit[1])
        return;
    m_Fit[1] = m;
    SetDirty();
}

void ContentSizeFitter::Fit(int axis)
{
    RectangleTransform* rt = GetSceneObject()->GetRectangleTransform();
    if (!rt)
        return;
    if (axis == 0)
        m_Tracker.Clear();
    if (m_Fit[axis] == FitMode::Unconstrained)
        return;
    m_Tracker.Add(this, rt, axis == 0 ? DrivenProperties::SizeDeltaX : DrivenProperties::SizeDeltaY);
    float size = m_Fit[axis] == FitMode::MinSize ? LayoutMeasure::GetMinSize(rt, axis)
                                                 : LayoutMeasure::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectangleTransform::Axis::Horizontal : RectangleTransform::Axis::Vertical,
                                  size);
}

void ContentSizeFitter::SetDirty()
{
    // While inactive nothing is marked; OnEnable makes up for it later.
    if (GetSceneObject() && IsActiveAndEnabled())
        LayoutRebuilder::MarkLayoutForRebuild(GetSceneObject()->GetRectangleTransform());
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    // Marks directly, since SetDirty's active check could drop the request while the component is
    // being disabled.
    if (GetSceneObject())
        LayoutRebuilder::MarkLayoutForRebuild(GetSceneObject()->GetRectangleTransform());
}

} // namespace Engine
