#include "platform/engine/ui/LayoutGroup.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/LayoutMeasure.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace Engine
{

void LayoutGroup::SetPadding(RectOffset p)
{
    if (p == m_Padding)
        return;
    m_Padding = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAlignment a)
{
    if (a == m_ChildAlignment)
        return;
    m_ChildAlignment = a;
    SetDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    m_RectChildren.clear();
    for (Transform* child : GetTransform()->GetChildren())
    {
        RectangleTransform* rt = child->GetSceneObject()->GetRectangleTransform();
        if (LayoutMeasure::TakesPartInLayout(rt))
            m_RectChildren.push_back(rt);
    }
    // Cleared once per rebuild, here and not in the vertical pass, so that both axes add to one
    // record and children that left the group drop out of it.
    m_Tracker.Clear();
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    float requiredSpace =
        requiredSpaceWithoutPadding + float(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    float available = axis == 0 ? GetRect()->GetRect().width : GetRect()->GetRect().height;
    float surplus = available - requiredSpace;
    return float(axis == 0 ? m_Padding.left : m_Padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis)
{
    m_TotalMin[axis] = totalMin;
    m_TotalPreferred[axis] = totalPreferred;
    m_TotalFlexible[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectangleTransform* rect, int axis, float pos, float size, float scaleFactor)
{
    if (!rect)
        return;
    m_Tracker.Add(this, rect,
                  DrivenProperties::Anchors |
                      (axis == 0 ? DrivenProperties::AnchoredPositionX | DrivenProperties::SizeDeltaX
                                 : DrivenProperties::AnchoredPositionY | DrivenProperties::SizeDeltaY));
    if (rect->GetAnchorMin() != Vector2(0, 1))
        rect->SetAnchorMin({0, 1});
    if (rect->GetAnchorMax() != Vector2(0, 1))
        rect->SetAnchorMax({0, 1});
    Vector2 sd = rect->GetSizeDelta();
    sd[axis] = size;
    if (sd != rect->GetSizeDelta())
        rect->SetSizeDelta(sd);
    Vector2 ap = rect->GetAnchoredPosition();
    float pivot = rect->GetPivot()[axis];
    ap[axis] = axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1.0f - pivot) * scaleFactor;
    if (ap != rect->GetAnchoredPosition())
        rect->SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectangleTransform* rect, int axis, float pos)
{
    if (!rect)
        return;
    m_Tracker.Add(this, rect,
                  DrivenProperties::Anchors |
                      (axis == 0 ? DrivenProperties::AnchoredPositionX : DrivenProperties::AnchoredPositionY));
    if (rect->GetAnchorMin() != Vector2(0, 1))
        rect->SetAnchorMin({0, 1});
    if (rect->GetAnchorMax() != Vector2(0, 1))
        rect->SetAnchorMax({0, 1});
    Vector2 ap = rect->GetAnchoredPosition();
    float size = rect->GetSizeDelta()[axis];
    float pivot = rect->GetPivot()[axis];
    ap[axis] = axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot);
    if (ap != rect->GetAnchoredPosition())
        rect->SetAnchoredPosition(ap);
}

void LayoutGroup::SetDirty()
{
    if (GetSceneObject() && IsActiveAndEnabled())
        LayoutRebuilder::MarkLayoutForRebuild(GetRect());
}

void LayoutGroup::OnDisable()
{
    // Releases the children's driven properties, then marks the layout directly, because the
    // enabled check in SetDirty could drop the request.
    m_Tracker.Clear();
    if (GetSceneObject())
        LayoutRebuilder::MarkLayoutForRebuild(GetRect());
}

} // namespace Engine
