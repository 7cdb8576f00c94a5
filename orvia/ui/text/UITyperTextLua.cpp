// Script name "Orvia.UITyperText": text (from the label), BeginTyping(duration), EndTyping(),
// typing and ending (read-only), onTypingComplete (a function, read and write).

#include "orvia/ui/text/UITyperText.h"

#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUITyperText)
{
    using T = UITyperText;
    r.Class<T>("Orvia.UITyperText")
        .Base<Engine::Text>()
        .Method("BeginTyping", &T::BeginTyping)
        .Method("EndTyping", &T::EndTyping)
        .Property("typing", &T::IsTyping)
        .Property("ending", &T::IsEnding)
        .Property(
            "onTypingComplete", [](const T& t) { return t.onTypingComplete; },
            [](T& t, Engine::Action f) { t.onTypingComplete = std::move(f); });
}

} // namespace
} // namespace Orvia
