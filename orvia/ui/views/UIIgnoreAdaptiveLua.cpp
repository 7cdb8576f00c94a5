// Script name "Orvia.UIIgnoreAdaptive", so that scripts can find or add the marker.

#include "orvia/ui/views/UIIgnoreAdaptive.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIIgnoreAdaptive)
{
    r.Class<UIIgnoreAdaptive>("Orvia.UIIgnoreAdaptive").Base<Engine::Component>();
}

} // namespace
} // namespace Orvia
