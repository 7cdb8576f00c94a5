// Script name "Engine.Font": Engine.Font.GetDefault(), Engine.Font.FromFile(path),
// Engine.Font.GetDefaultFallbacks(); fallbacks (get, set: an array of fonts), HasCharacter(cp),
// GetFontForCharacter(cp).

#include "platform/engine/render/lua/ScriptAssets.h"
#include "platform/engine/ui/Font.h"
#include "platform/lua/LuaRegistry.h"

#include <stdexcept>

namespace Engine
{
namespace
{

// Gives Lua access to fonts, their fallback lists and character lookups. Code points are checked
// on the way in, and font lists are turned from handles into plain pointers on the way out.
uint32_t CodePoint(lua_Integer cp)
{
    // The test comes before the narrowing to 32 bits: 4294967361 would otherwise turn into 65, the
    // letter A.
    if (cp < 0 || cp > 0x10FFFF)
        throw std::invalid_argument("a code point is 0 to 0x10FFFF, got " + std::to_string(cp));
    return uint32_t(cp);
}

std::vector<Font*> Fonts(const std::vector<Ref<Font>>& refs)
{
    std::vector<Font*> out;
    // Empty handles are skipped, so the script's array has no holes but may be shorter than the
    // engine's list.
    for (const Ref<Font>& f : refs)
        if (f)
            out.push_back(f.Get());
    return out;
}

LUABIND_REGISTER(RegisterFont)
{
    // Only a font loaded by FromFile is handed to ScriptAssets::Own; the default font is returned
    // as it is.
    r.Class<Font>("Engine.Font")
        .Base<Object>()
        .Static("GetDefault", [] { return Font::GetDefault(); })
        .Static("FromFile", [](const std::string& path) { return ScriptAssets::Own(Font::FromFile(path)); })
        .Static("GetDefaultFallbacks", [] { return Fonts(Font::GetDefaultFallbacks()); })
        .Property(
            "fallbacks", [](const Font& f) { return Fonts(f.GetFallbacks()); },
            [](Font& f, std::vector<Font*> fonts) { f.SetFallbacks(fonts); })
        .Method("HasCharacter", [](const Font& f, lua_Integer cp) { return f.HasCharacter(CodePoint(cp)); })
        .Method("GetFontForCharacter", [](Font& f, lua_Integer cp) { return f.GetFontForCharacter(CodePoint(cp)); });
}

} // namespace
} // namespace Engine
