#pragma once
// Layout rebuilds. MarkLayoutForRebuild finds the layout root of a rectangle (the topmost
// parent in an unbroken chain of layout groups above it) and registers it for the next layout
// stage; ForceRebuildLayoutImmediate lays a rectangle's subtree out now. A rebuild computes
// horizontal inputs (children before parents), sets horizontal sizes (parents before
// children), then does the same vertically.

#include "platform/engine/Ref.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"

namespace Engine
{

class RectangleTransform;

class LayoutRebuilder : public ICanvasElement
{
public:
    static void MarkLayoutForRebuild(RectangleTransform* rect);
    static void ForceRebuildLayoutImmediate(RectangleTransform* rect);
    // How many rebuilds ran (tests).
    static int GetRebuildCount();

    void Rebuild(CanvasUpdate stage) override;
    Transform* GetElementTransform() const override;
    void LayoutComplete() override;
    bool IsElementDestroyed() const override;

private:
    Ref<RectangleTransform> m_Root;
};

} // namespace Engine
