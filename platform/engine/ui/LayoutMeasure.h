#pragma once
// Reads the layout sizes of a rectangle's object: for each size, the highest-priority enabled
// layout element with an opinion (a value >= 0) answers; none gives the default. Preferred
// sizes are at least the minimum; flexible sizes default to 0.

#include "platform/engine/RectangleTransform.h"

namespace Engine
{

class ILayoutElement;

class LayoutMeasure
{
public:
    static float GetMinSize(const RectangleTransform* rect, int axis);
    static float GetPreferredSize(const RectangleTransform* rect, int axis);
    static float GetFlexibleSize(const RectangleTransform* rect, int axis);
    static float GetMinWidth(const RectangleTransform* r) { return GetMinSize(r, 0); }
    static float GetMinHeight(const RectangleTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredWidth(const RectangleTransform* r) { return GetPreferredSize(r, 0); }
    static float GetPreferredHeight(const RectangleTransform* r) { return GetPreferredSize(r, 1); }
    static float GetFlexibleWidth(const RectangleTransform* r) { return GetFlexibleSize(r, 0); }
    static float GetFlexibleHeight(const RectangleTransform* r) { return GetFlexibleSize(r, 1); }

    using Getter = float (*)(const ILayoutElement&);
    static float GetLayoutProperty(const RectangleTransform* rect, Getter getter, float fallback);
    // Whether the object takes part in its parent's layout (active, not ignoring layout).
    static bool TakesPartInLayout(const RectangleTransform* rect);
};

} // namespace Engine
