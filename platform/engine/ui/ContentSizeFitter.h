#pragma once
// Sizes its own rectangle from the layout sizes of its object (a label's preferred size, a
// group's total) on either axis: left alone, the minimum size or the preferred size.

#include "platform/engine/Component.h"
#include "platform/engine/ui/DrivenRectangleTracker.h"
#include "platform/engine/ui/LayoutInterfaces.h"

namespace Engine
{

class ContentSizeFitter : public Component, public ILayoutSelfController
{
    ENGINE_TYPE(ContentSizeFitter, Component, "ContentSizeFitter")

public:
    enum class FitMode
    {
        Unconstrained,
        MinSize,
        PreferredSize,
    };

    ContentSizeFitter() { SetReceivesFrameCalls(false); }

    FitMode GetHorizontalFit() const { return m_Fit[0]; }
    void SetHorizontalFit(FitMode m);
    FitMode GetVerticalFit() const { return m_Fit[1]; }
    void SetVerticalFit(FitMode m);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectangleTransformDimensionsChanged() override { SetDirty(); }

private:
    void Fit(int axis);
    void SetDirty();

    FitMode m_Fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
    DrivenRectangleTracker m_Tracker;
};

} // namespace Engine
