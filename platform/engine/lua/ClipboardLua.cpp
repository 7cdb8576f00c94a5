// Script name "Engine.Clipboard": the text that input fields copy and paste (the desktop's
// clipboard in the window, the process's own headless).

#include "platform/engine/Clipboard.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

LUABIND_REGISTER(RegisterClipboard)
{
    r.Class<Clipboard>("Engine.Clipboard")
        .StaticProperty(
            "text", [] { return Clipboard::GetText(); }, [](const std::string& text) { Clipboard::SetText(text); });
}

} // namespace
} // namespace Engine
