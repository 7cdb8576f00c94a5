/*
 * Arranges children in a line, with the row and column classes only choosing the direction. Each
 * override passes an axis and that direction to CalcAlongAxis or SetChildrenAlongAxis, where the
 * shared work is done. In every rebuild the horizontal input call must come first, because it
 * collects the children that the other three calls use.
 */
#pragma once
// Children in a row (horizontal) or a column (vertical), spacing between them. With child
// control on an axis the group sets the children's sizes from their layout sizes (minimum,
// then towards preferred, then flexible shares of what is left); force-expand gives every
// child a flexible share of at least 1.

#include "platform/engine/ui/LayoutGroup.h"

namespace Engine
{

// Stays abstract, as it leaves SetLayoutHorizontal and SetLayoutVertical to its subclasses.
class LinearLayoutGroup : public LayoutGroup
{
    ENGINE_TYPE(LinearLayoutGroup, LayoutGroup, "LinearLayoutGroup")

public:
    float GetSpacing() const { return m_Spacing; }
    void SetSpacing(float s);
    bool GetChildForceExpandWidth() const { return m_ForceExpand[0]; }
    void SetChildForceExpandWidth(bool v) { SetFlag(m_ForceExpand[0], v); }
    bool GetChildForceExpandHeight() const { return m_ForceExpand[1]; }
    void SetChildForceExpandHeight(bool v) { SetFlag(m_ForceExpand[1], v); }
    bool GetChildControlWidth() const { return m_Control[0]; }
    void SetChildControlWidth(bool v) { SetFlag(m_Control[0], v); }
    bool GetChildControlHeight() const { return m_Control[1]; }
    void SetChildControlHeight(bool v) { SetFlag(m_Control[1], v); }
    bool GetChildScaleWidth() const { return m_Scale[0]; }
    void SetChildScaleWidth(bool v) { SetFlag(m_Scale[0], v); }
    bool GetChildScaleHeight() const { return m_Scale[1]; }
    void SetChildScaleHeight(bool v) { SetFlag(m_Scale[1], v); }
    bool GetReverseArrangement() const { return m_Reverse; }
    void SetReverseArrangement(bool v) { SetFlag(m_Reverse, v); }

protected:
    // Here axis is 0 for x and 1 for y, while isVertical is the direction of the line and stays
    // the same for both axes.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void SetFlag(bool& f, bool v);
    void GetChildSizes(RectangleTransform* child, int axis, float& min, float& preferred, float& flexible) const;

    float m_Spacing = 0;
    // In these arrays index 0 is the width and index 1 the height. With the defaults, three
    // children without sizes of their own in a row 300 wide, with no padding or spacing, get 100
    // each.
    bool m_ForceExpand[2] = {true, true};
    bool m_Control[2] = {true, true};
    // When set, the child's local scale on that axis counts towards the space it takes up.
    bool m_Scale[2] = {false, false};
    bool m_Reverse = false;
};

class HorizontalLayoutGroup : public LinearLayoutGroup
{
    ENGINE_TYPE(HorizontalLayoutGroup, LinearLayoutGroup, "HorizontalLayoutGroup")

public:
    void CalculateLayoutInputHorizontal() override
    {
        // Has to run before CalcAlongAxis, which would otherwise measure the child list of the
        // previous rebuild.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public LinearLayoutGroup
{
    ENGINE_TYPE(VerticalLayoutGroup, LinearLayoutGroup, "VerticalLayoutGroup")

public:
    void CalculateLayoutInputHorizontal() override
    {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    // Across the column each child is sized on its own against the width inside the padding, so
    // spacing plays no part.
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

} // namespace Engine
