// Script name "Orvia.Json": Encode(value [, indent]) and Decode(text).

#include "orvia/net/JSON.h"
#include "orvia/save/ScriptJson.h"

#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

int Encode(lua_State* L)
{
    return LuaBind::LuaGuard::Call(L, "Orvia.Json.Encode", [&] {
        JSON::Indent indent;
        // A missing or nil second argument keeps the default Indent. Any other value must convert
        // to an integer, or luaL_checkinteger raises a Lua error.
        if (!lua_isnoneornil(L, 2))
            indent = JSON::Indent(int(luaL_checkinteger(L, 2)));
        std::string text = JSON::Stringify(ScriptJson::FromLua(L, 1), indent);
        // The length is passed explicitly, so the text is not cut at a zero byte.
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    });
}

int Decode(lua_State* L)
{
    size_t size = 0;
    // The pointer is into Lua's own string, valid while the argument stays on the stack.
    const char* text = luaL_checklstring(L, 1, &size);
    return LuaBind::LuaGuard::Call(L, "Orvia.Json.Decode", [&] {
        JsonValue value = ScriptJson::Parse(std::string_view(text, size));
        ScriptJson::Push(L, value);
        return 1;
    });
}

LUABIND_REGISTER(RegisterScriptJson)
{
    r.RawFunction("Orvia.Json.Encode", &Encode);
    r.RawFunction("Orvia.Json.Decode", &Decode);
}

} // namespace
} // namespace Orvia
