// The canvas's part of animation clips: colour channels of a graphic, and the alpha of a canvas
// group (or, without one, of the graphic's colour).

#include "platform/engine/ui/AnimatedProperties.h"

#include "platform/engine/AnimationClip.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"

namespace Engine
{
namespace
{

bool SetCanvasProperty(SceneObject& target, AnimationClip::Property property, float value)
{
    using P = AnimationClip::Property;
    if (property == P::Alpha)
        if (auto* group = target.GetComponent<CanvasGroup>())
        {
            group->SetAlpha(value);
            return true;
        }
    auto* graphic = target.GetComponent<Graphic>();
    if (!graphic)
        return false;
    Color c = graphic->GetColor();
    switch (property)
    {
    case P::ColorR:
        c.r = value;
        break;
    case P::ColorG:
        c.g = value;
        break;
    case P::ColorB:
        c.b = value;
        break;
    case P::ColorA:
    case P::Alpha:
        c.a = value;
        break;
    default:
        return false;
    }
    if (!(c == graphic->GetColor()))
        graphic->SetColor(c);
    return true;
}

} // namespace

void RegisterAnimatedCanvasProperties() { AnimationClip::AddPropertySetter(&SetCanvasProperty); }

} // namespace Engine
