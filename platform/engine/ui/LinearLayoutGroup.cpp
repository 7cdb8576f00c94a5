/*
 * Lays children out in a row or a column, with one pair of routines serving both directions. For
 * an axis, the first routine totals the children's minimum, preferred and flexible sizes, and the
 * second reads those totals back to share out the real size. The totals for an axis must therefore
 * be calculated before its children are placed.
 */
#include "platform/engine/ui/LinearLayoutGroup.h"

#include "platform/engine/ui/LayoutMeasure.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(HorizontalLayoutGroup)
ENGINE_REGISTER_TYPE(VerticalLayoutGroup)

void LinearLayoutGroup::SetSpacing(float s)
{
    if (s == m_Spacing)
        return;
    m_Spacing = s;
    SetDirty();
}

// Takes the flag by reference so several settings can share it; an unchanged value does not dirty
// the layout.
void LinearLayoutGroup::SetFlag(bool& f, bool v)
{
    if (f == v)
        return;
    f = v;
    SetDirty();
}

// A child whose size is not controlled reports its current size delta as both minimum and
// preferred. Force expand still gives it a flexible share, which enlarges its cell but not the
// child.
void LinearLayoutGroup::GetChildSizes(RectangleTransform* child, int axis, float& min, float& preferred,
                                      float& flexible) const
{
    if (!m_Control[axis])
    {
        min = child->GetSizeDelta()[axis];
        preferred = min;
        flexible = 0;
    }
    else
    {
        min = LayoutMeasure::GetMinSize(child, axis);
        preferred = LayoutMeasure::GetPreferredSize(child, axis);
        flexible = LayoutMeasure::GetFlexibleSize(child, axis);
    }
    if (m_ForceExpand[axis])
        flexible = std::max(flexible, 1.0f);
}

void LinearLayoutGroup::CalcAlongAxis(int axis, bool isVertical)
{
    float combinedPadding = float(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the direction of the group: a vertical group on axis 0 gives
    // true, on axis 1 false.
    bool alongOtherAxis = isVertical != (axis == 1);
    for (RectangleTransform* child : m_RectChildren)
    {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        if (m_Scale[axis])
        {
            float s = child->GetLocalScale()[axis];
            min *= s, preferred *= s, flexible *= s;
        }
        // Across, the largest child decides; along, sizes add up. With padding 10, spacing 5 and
        // minimums 30 and 50, the result is 60 across and 95 along.
        if (alongOtherAxis)
        {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added a spacing after each child, one too many. An empty group added none, so it
    // must not lose one.
    if (!alongOtherAxis && !m_RectChildren.empty())
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void LinearLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical)
{
    float size = axis == 0 ? GetRect()->GetRect().width : GetRect()->GetRect().height;
    bool alongOtherAxis = isVertical != (axis == 1);
    float alignment = GetAlignmentOnAxis(axis);
    int n = int(m_RectChildren.size());
    // Reversing changes only the order of the visit: with three children, index 0 gives child 2.
    auto childAt = [&](int i) { return m_RectChildren[size_t(m_Reverse ? n - 1 - i : i)]; };
    if (alongOtherAxis)
    {
        float inner = size - float(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
        for (int i = 0; i < n; ++i)
        {
            RectangleTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, min, preferred, flexible);
            float scale = m_Scale[axis] ? child->GetLocalScale()[axis] : 1.0f;
            // A flexible child fills the inner size, another stops at its preferred size, and
            // neither goes below its minimum. With inner 100, minimum 20 and preferred 60 this
            // gives 60, or 100 if flexible. The inner max keeps the clamp bounds in order.
            float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
            float start = GetStartOffset(axis, required * scale);
            if (m_Control[axis])
                SetChildAlongAxis(child, axis, start, required, scale);
            else
            {
                float offsetInCell = (required - child->GetSizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = float(axis == 0 ? m_Padding.left : m_Padding.top);
    float itemFlexibleMultiplier = 0;
    float surplus = size - GetTotalPreferredSize(axis);
    // Spare room either shifts the whole block by the alignment or is divided by flexible weight:
    // a surplus of 60 over a total weight of 3 gives 20 per unit.
    if (surplus > 0)
    {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           float(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical()));
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Places the size between total minimum (0) and total preferred (1): minimum 100, preferred
    // 200 and size 150 give 0.5, so a child of 40 to 80 gets 60. Equal totals are skipped to avoid
    // dividing by zero. Below the minimum the factor stays 0 and the children overflow.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp =
            MathUtil::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (int i = 0; i < n; ++i)
    {
        RectangleTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        float scale = m_Scale[axis] ? child->GetLocalScale()[axis] : 1.0f;
        float childSize = MathUtil::LerpUnclamped(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (m_Control[axis])
            SetChildAlongAxis(child, axis, pos, childSize, scale);
        else
        {
            // The child keeps its own size and is aligned inside its cell: a cell of 100, a child
            // of 40 and alignment 0.5 give an offset of 30.
            float offsetInCell = (childSize - child->GetSizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize * scale + m_Spacing;
    }
}

} // namespace Engine
