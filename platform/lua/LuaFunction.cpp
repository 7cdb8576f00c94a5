/*
 * Builds function handles from stack values and serves the call path: it refuses calls from other
 * threads and turns a failed call into a LuaException.
 */
#include "platform/lua/LuaStack.h"

#include "platform/engine/Log.h"
#include "platform/lua/LuaStack.h"

namespace LuaBind
{

LuaFunction::LuaFunction(lua_State* L, int index)
{
    int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE)
        return;
    if (type != LUA_TFUNCTION)
        Detail::ThrowExpected(L, index, "function");
    static_cast<LuaRef&>(*this) = LuaRef(L, index);
}

bool LuaFunction::RefuseOffThread(const LuaShared& shared)
{
    if (shared.OnMainThread())
        return false;
    Engine::Log::Error("Lua call refused: called from a thread other than the main thread");
    return true;
}

void LuaFunction::ThrowCallError(lua_State* L, int base, int status)
{
    // Taken before lua_settop, which would discard the error value the failed call left on the
    // stack.
    LuaContext::Failure failure = LuaContext::TakeFailure(L, status);
    lua_settop(L, base);
    throw LuaException(failure.message, failure.traceback);
}

} // namespace LuaBind
