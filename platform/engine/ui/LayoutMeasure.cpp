#include "platform/engine/ui/LayoutMeasure.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/LayoutInterfaces.h"

#include <algorithm>

namespace Engine
{

float LayoutMeasure::GetLayoutProperty(const RectangleTransform* rect, Getter getter, float fallback)
{
    // A null rectangle measures 0, whatever fallback was passed.
    if (!rect)
        return 0;
    float value = fallback;
    // Starts far below ordinary priorities, so the first element with an opinion replaces the
    // fallback.
    int priority = -1 << 30;
    for (Component* c : rect->GetSceneObject()->GetComponents())
    {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !c->IsActiveAndEnabled())
            continue;
        int p = e->GetLayoutPriority();
        if (p < priority)
            continue;
        float v = getter(*e);
        if (!(v >= 0)) // -1 and NaN: no opinion
            continue;
        // An element without an opinion never gets here and so does not raise the priority. If
        // priority 1 reports -1 and two elements of priority 0 report 50 and 80, the result is 80,
        // since ties take the larger value.
        if (p > priority)
        {
            value = v;
            priority = p;
        }
        else if (v > value)
            value = v;
    }
    return value;
}

float LayoutMeasure::GetMinSize(const RectangleTransform* rect, int axis)
{
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.GetMinWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.GetMinHeight(); }, 0);
}

float LayoutMeasure::GetPreferredSize(const RectangleTransform* rect, int axis)
{
    float pref = axis == 0 ? GetLayoutProperty(
                                 rect, [](const ILayoutElement& e) { return e.GetPreferredWidth(); }, 0)
                           : GetLayoutProperty(
                                 rect, [](const ILayoutElement& e) { return e.GetPreferredHeight(); }, 0);
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutMeasure::GetFlexibleSize(const RectangleTransform* rect, int axis)
{
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.GetFlexibleWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.GetFlexibleHeight(); }, 0);
}

bool LayoutMeasure::TakesPartInLayout(const RectangleTransform* rect)
{
    if (!rect || !rect->GetSceneObject()->IsActiveInHierarchy())
        return false;
    // One enabled ignorer that answers true is enough, even if others on the object answer false.
    for (Component* c : rect->GetSceneObject()->GetComponents())
        if (auto* i = dynamic_cast<ILayoutIgnorer*>(c); i && c->IsActiveAndEnabled() && i->GetIgnoreLayout())
            return false;
    return true;
}

} // namespace Engine
