// Script name "Orvia.UIToggleButton": the toggle with its two state objects.

#include "orvia/ui/views/UIToggleButton.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIToggleButton)
{
    r.Class<UIToggleButton>("Orvia.UIToggleButton")
        .Base<Engine::Toggle>()
        .Property("onState", &UIToggleButton::GetOnState, &UIToggleButton::SetOnState)
        .Property("offState", &UIToggleButton::GetOffState, &UIToggleButton::SetOffState);
}

} // namespace
} // namespace Orvia
