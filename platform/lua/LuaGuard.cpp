/*
 * Carries errors both ways across the boundary: a caught C++ exception is raised as a Lua error,
 * and a failed protected call is thrown as a LuaException.
 */
#include "platform/lua/LuaGuard.h"

namespace LuaBind
{

int LuaGuard::Raise(lua_State* L, const char* name, int argument, const std::string& message)
{
    // Pushes the caller's position, or an empty string when unknown; lua_concat joins it to the
    // one message pushed below.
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

void LuaGuard::Fail(lua_State* L, int top, int status, const char* prefix, const char* suffix)
{
    LuaContext::Failure failure = LuaContext::TakeFailure(L, status);
    lua_settop(L, top);
    if (prefix)
        failure.message = prefix + failure.message;
    if (suffix)
        failure.message += suffix;
    throw LuaException(failure.message, failure.traceback);
}

} // namespace LuaBind
