// Script name "Orvia.Language": one string constant per language ("Orvia.Language.English" is
// "en").

#include "orvia/ui/text/Language.h"

#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterLanguage)
{
    auto c = r.Class<Language>("Orvia.Language");
    for (const auto& [name, code] : Language::All())
        c.Constant(name, code);
}

} // namespace
} // namespace Orvia
