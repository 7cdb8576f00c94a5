// Script name "NovelDebug": SetDebug(tag, text), RemoveDebug(tag), ClearDebug().

#include "orvia/host/NovelDebug.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterNovelDebug)
{
    // GetText rebuilds the text from the entries instead of reading the label, so a script gets
    // the current text even when no overlay exists or its label was destroyed.
    r.Class<NovelDebug>("NovelDebug")
        .Static("SetDebug", [](const std::string& tag, const std::string& text) { NovelDebug::SetDebug(tag, text); })
        .Static("RemoveDebug", [](const std::string& tag) { NovelDebug::RemoveDebug(tag); })
        .Static("ClearDebug", [] { NovelDebug::ClearDebug(); })
        .Static("GetText", [] { return NovelDebug::BuildText(); });
}

} // namespace
} // namespace Orvia
