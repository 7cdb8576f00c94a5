// Script name "Orvia.UIFont": font, fontSize (read-only, through the replacement), replacement
// (get, set).

#include "orvia/ui/text/UIFont.h"

#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIFont)
{
    r.Class<UIFont>("Orvia.UIFont")
        .Base<Engine::Component>()
        .Property("font", [](const UIFont& f) { return f.GetFont(); })
        .Property("fontSize", [](const UIFont& f) { return f.GetFontSize(); })
        .Property(
            "replacement", [](const UIFont& f) { return f.replacement.Get(); },
            [](UIFont& f, UIFont* r) { f.replacement = r; });
}

} // namespace
} // namespace Orvia
