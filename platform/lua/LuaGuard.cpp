#include "platform/lua/LuaGuard.h"

namespace LuaBind
{

int LuaGuard::Raise(lua_State* L, const char* name, int argument, const std::string& message)
{
    luaL_where(L, 1);
    if (argument > 0 && name)
        lua_pushfstring(L, "bad argument #%d to '%s' (%s)", argument, name, message.c_str());
    else if (name && *name)
        lua_pushfstring(L, "%s: %s", name, message.c_str());
    else
        lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
    return lua_error(L);
}

void LuaGuard::Fail(lua_State* L, int top, const char* prefix, const char* suffix)
{
    LuaContext* ctx = LuaContext::From(L);
    std::string message = LuaContext::ErrorText(L, -1);
    std::string traceback = ctx->LastTraceback();
    lua_settop(L, top);
    if (prefix)
        message = prefix + message;
    if (suffix)
        message += suffix;
    throw LuaException(message, traceback);
}

} // namespace LuaBind
