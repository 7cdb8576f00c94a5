// Script name "Orvia.OrviaTweenAnimation": GetTween() returns the animation's Tweener (nil when
// it has nothing to animate).

#include "orvia/runtime/OrviaTweenAnimation.h"
#include "orvia/runtime/ScriptTween.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterOrviaTweenAnimation)
{
    r.Class<OrviaTweenAnimation>("Orvia.OrviaTweenAnimation")
        .Base<Engine::Component>()
        .Method("GetTween", [](OrviaTweenAnimation& a) { return a.GetTween(); })
        .Method("Reset", [](OrviaTweenAnimation& a) { a.Reset(); });
}

} // namespace
} // namespace Orvia
