// Script names "Orvia.UILongClickButton" (onLongClick, the two timings, the state and the
// count) and its event class "Orvia.ButtonLongClickedEvent".

#include "orvia/ui/views/UILongClickButton.h"
#include "platform/engine/ui/lua/ComponentEvent.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// Registers the state names, then the button, then its event. The event comes last because it is
// attached to the button's class object.
LUABIND_REGISTER(RegisterUILongClickButton)
{
    using B = UILongClickButton;
    // The numbers are taken from the C++ enum, so scripts can compare them with the state
    // property, which is returned as a plain int.
    r.Enum<int>("Orvia.UILongClickButtonState",
                {{"NOT_PRESSING", int(B::StateEnum::NOT_PRESSING)},
                 {"PRESSING_WAITING_FOR_LONG_CLICK", int(B::StateEnum::PRESSING_WAITING_FOR_LONG_CLICK)},
                 {"PRESSING_AFTER_LONG_CLICK", int(B::StateEnum::PRESSING_AFTER_LONG_CLICK)}});
    // The timings go through the C++ setters, so a negative number from a script is stored as 0.
    // The state and the count have no setter: scripts can read them, but only the button changes
    // them.
    auto button = r.Class<B>("Orvia.UILongClickButton")
                      .Base<Engine::Button>()
                      .Property("longClickDelay", &B::GetLongClickDelay, &B::SetLongClickDelay)
                      .Property("longClickInterval", &B::GetLongClickInterval, &B::SetLongClickInterval)
                      .Property("state", [](const B& b) { return int(b.GetState()); })
                      .Property("pressedCount", &B::GetPressedCount);
    // The int32_t argument has to match the event's own type; it carries the repeat count to the
    // listener.
    Engine::ComponentEvent<B, int32_t>::Register(r, button, "Orvia.ButtonLongClickedEvent", "onLongClick",
                                                 &B::m_OnLongClick);
}

} // namespace
} // namespace Orvia
