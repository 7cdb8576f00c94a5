// Script name "Orvia.UIOrder": sortingOrder, layer and Refresh.

#include "orvia/ui/views/UIOrder.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIOrder)
{
    r.Class<UIOrder>("Orvia.UIOrder")
        .Base<Engine::Component>()
        .Property("sortingOrder", &UIOrder::GetSortingOrder, &UIOrder::SetSortingOrder)
        .Property("layer", &UIOrder::GetLayer, &UIOrder::SetLayer)
        .Method("Refresh", &UIOrder::Refresh);
}

} // namespace
} // namespace Orvia
