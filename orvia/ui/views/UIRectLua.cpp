// Script name "Orvia.UIRect", the invisible hit target.

#include "orvia/ui/views/UIRect.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIRect) { r.Class<UIRect>("Orvia.UIRect").Base<Engine::MaskableGraphic>(); }

} // namespace
} // namespace Orvia
