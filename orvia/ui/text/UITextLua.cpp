// Script name "Orvia.UIText": text (read and write, with its tags; nil clears it), onLink (the link event:
// AddListener and the rest, or assign a function to make it the only listener, nil to clear)
// and onSpriteCreate (a function from an image name to a sprite). Its event class is
// "Orvia.UIText.TextLinkEvent".

#include "orvia/ui/text/UIText.h"
#include "platform/engine/ui/lua/ComponentEvent.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIText)
{
    using Listener = Engine::Delegate<void(std::string)>;
    auto text = r.Class<UIText>("Orvia.UIText")
                    .Base<Engine::Text>()
                    .Property(
                        "text", [](const UIText& t) { return t.GetText(); },
                        [](UIText& t, std::optional<std::string> s) { t.SetText(s.value_or("")); })
                    .Property("onSpriteCreate", nullptr,
                              [](UIText& t, UIText::SpriteResolver f) { t.onSpriteCreate = std::move(f); });
    Engine::ComponentEvent<UIText, std::string>::Register(r, text, "Orvia.UIText.TextLinkEvent", "onLink",
                                                          &UIText::m_OnLink);
    text.Property("onLink", nullptr, [](UIText& t, Listener f) { t.GetOnLink().Assign(std::move(f)); });
}

} // namespace
} // namespace Orvia
