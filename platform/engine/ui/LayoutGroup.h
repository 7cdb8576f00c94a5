#pragma once
// The base of layout groups: places the children that take part in layout inside its
// rectangle less padding, aligned by childAlignment, and reports the sizes its children need
// (it is a layout element itself, priority 0). Children it places are anchored to its
// upper-left corner; their driven properties are recorded.

#include "platform/engine/Component.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/ui/DrivenRectangleTracker.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/TextAlignment.h"

#include <vector>

namespace Engine
{

struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup
{
    ENGINE_TYPE(LayoutGroup, Component, "LayoutGroup")

public:
    LayoutGroup() { SetReceivesFrameCalls(false); }

    RectOffset GetPadding() const { return m_Padding; }
    void SetPadding(RectOffset p);
    TextAlignment GetChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAlignment a);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override {}
    float GetMinWidth() const override { return m_TotalMin[0]; }
    float GetPreferredWidth() const override { return m_TotalPreferred[0]; }
    float GetFlexibleWidth() const override { return m_TotalFlexible[0]; }
    float GetMinHeight() const override { return m_TotalMin[1]; }
    float GetPreferredHeight() const override { return m_TotalPreferred[1]; }
    float GetFlexibleHeight() const override { return m_TotalFlexible[1]; }
    int GetLayoutPriority() const override { return 0; }

    const std::vector<RectangleTransform*>& GetRectChildren() const { return m_RectChildren; }
    const DrivenRectangleTracker& GetTracker() const { return m_Tracker; }

protected:
    RectangleTransform* GetRect() const { return GetSceneObject()->GetRectangleTransform(); }
    float GetTotalMinSize(int axis) const { return m_TotalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return m_TotalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return m_TotalFlexible[axis]; }
    float GetAlignmentOnAxis(int axis) const
    {
        return axis == 0 ? AnchorFractionX(m_ChildAlignment) : AnchorFractionFromTop(m_ChildAlignment);
    }
    // Offset from the start edge (left, or top) for content of this size along the axis.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // pos from the start edge (left, or top), in the group's units.
    void SetChildAlongAxis(RectangleTransform* rect, int axis, float pos, float size, float scaleFactor = 1.0f);
    void SetChildAlongAxis(RectangleTransform* rect, int axis, float pos);
    void SetDirty();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectangleTransformDimensionsChanged() override { SetDirty(); }
    void OnTransformChildrenChanged() override { SetDirty(); }

    RectOffset m_Padding;
    TextAlignment m_ChildAlignment = TextAlignment::UpperLeft;
    std::vector<RectangleTransform*> m_RectChildren;
    DrivenRectangleTracker m_Tracker;

private:
    float m_TotalMin[2] = {0, 0};
    float m_TotalPreferred[2] = {0, 0};
    float m_TotalFlexible[2] = {0, 0};
};

} // namespace Engine
