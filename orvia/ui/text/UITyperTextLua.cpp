// Script name "Orvia.UITyperText": text (nil hides an empty text), BeginTyping(duration), EndTyping(),
// typing and ending (read-only), onTypingComplete (a function, read and write).

#include "orvia/ui/text/UITyperText.h"

#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUITyperText)
{
    using T = UITyperText;
    r.Class<T>("Orvia.UITyperText")
        .Base<Engine::Text>()
        .Property(
            "text", [](const T& t) { return t.GetText(); },
            [](T& t, std::optional<std::string> s) { t.SetText(s.value_or("")); })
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
