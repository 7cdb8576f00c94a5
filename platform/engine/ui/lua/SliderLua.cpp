// Script names "Engine.Slider", "Engine.Scrollbar", their event classes "Engine.SliderEvent" and
// "Engine.ScrollbarEvent", and "Engine.ControlDirection".

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/lua/ComponentEvent.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Each binding below goes through a getter and setter pair or a method pointer, so an assignment
// in a script runs the control's own setter. The quoted names are what scripts see, so renaming
// one breaks the scripts that use it.
LUABIND_REGISTER(RegisterSliders)
{
    // The numbers come from the C++ enumerators by cast, so reordering that enum cannot put the
    // script values out of step.
    r.Enum<int>("Engine.ControlDirection", {{"LeftToRight", int(ControlDirection::LeftToRight)},
                                            {"RightToLeft", int(ControlDirection::RightToLeft)},
                                            {"BottomToTop", int(ControlDirection::BottomToTop)},
                                            {"TopToBottom", int(ControlDirection::TopToBottom)}});
    // The chain's result is kept because the event registration below takes the class object as
    // well as the registry.
    auto slider = r.Class<Slider>("Engine.Slider")
                      .Base<Selectable>()
                      .Property("value", &Slider::GetValue, &Slider::SetValue)
                      .Property("normalizedValue", &Slider::GetNormalizedValue, &Slider::SetNormalizedValue)
                      .Property("minValue", &Slider::GetMinValue, &Slider::SetMinValue)
                      .Property("maxValue", &Slider::GetMaxValue, &Slider::SetMaxValue)
                      .Property("wholeNumbers", &Slider::GetWholeNumbers, &Slider::SetWholeNumbers)
                      .Property("direction", &Slider::GetDirection, &Slider::SetDirection)
                      .Property("fillRect", &Slider::GetFillRect, &Slider::SetFillRect)
                      .Property("handleRect", &Slider::GetHandleRect, &Slider::SetHandleRect)
                      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
    // Attaches onValueChanged to the class just described, under an event class name of its own.
    ComponentEvent<Slider, float>::Register(r, slider, "Engine.SliderEvent", "onValueChanged", &Slider::onValueChanged);

    // A scrollbar has size and numberOfSteps where the slider has a value range and wholeNumbers,
    // and it offers no fillRect or normalizedValue.
    auto bar = r.Class<Scrollbar>("Engine.Scrollbar")
                   .Base<Selectable>()
                   .Property("value", &Scrollbar::GetValue, &Scrollbar::SetValue)
                   .Property("size", &Scrollbar::GetSize, &Scrollbar::SetSize)
                   .Property("numberOfSteps", &Scrollbar::GetNumberOfSteps, &Scrollbar::SetNumberOfSteps)
                   .Property("direction", &Scrollbar::GetDirection, &Scrollbar::SetDirection)
                   .Property("handleRect", &Scrollbar::GetHandleRect, &Scrollbar::SetHandleRect)
                   .Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify);
    // A second event name keeps the scrollbar's event class apart from the slider's, although both
    // carry a float.
    ComponentEvent<Scrollbar, float>::Register(r, bar, "Engine.ScrollbarEvent", "onValueChanged",
                                               &Scrollbar::onValueChanged);
}

} // namespace
} // namespace Engine
