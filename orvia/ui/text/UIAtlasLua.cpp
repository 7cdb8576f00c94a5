// Script name "Orvia.UIAtlas": GetSprite(name), replacement (get, set), spriteCount.

#include "orvia/ui/text/UIAtlas.h"

#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// The registration body gets the registry as r and adds the class to it.
LUABIND_REGISTER(RegisterUIAtlas)
{
    // The replacement getter unwraps the stored reference to a plain pointer and the setter writes
    // the field directly, so a script's assignment passes through no UIAtlas method.
    r.Class<UIAtlas>("Orvia.UIAtlas")
        .Base<Engine::Component>()
        .Method("GetSprite", [](UIAtlas& a, std::string name) { return a.GetSprite(name); })
        .Property(
            "replacement", [](const UIAtlas& a) { return a.replacement.Get(); },
            [](UIAtlas& a, UIAtlas* r) { a.replacement = r; })
        .Property("spriteCount", [](const UIAtlas& a) { return a.GetSpriteCount(); });
}

} // namespace
} // namespace Orvia
