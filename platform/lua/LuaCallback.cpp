/*
 * Logs failed callbacks and gives host delegates their userdata metatable; __call and __gc serve
 * every signature, because each box carries its own call and destroy pointers behind a common
 * header.
 */
#include "platform/lua/LuaCallback.h"

namespace LuaBind
{
namespace Detail
{

void LogCallbackError(lua_State* L, int base, int status)
{
    LuaContext::Failure failure = LuaContext::TakeFailure(L, status);
    // TakeFailure reads the error value from the top of the stack, so the stack is cut back only
    // after it.
    lua_settop(L, base);
    Engine::Log::Error(failure.traceback);
}

void LogCallbackConversion(const char* what) { Engine::Log::Error(std::string("Lua callback: ") + what); }

DelegateBoxHeader* ToDelegateBox(lua_State* L, int index)
{
    void* p = lua_touserdata(L, index);
    if (!p || lua_type(L, index) != LUA_TUSERDATA || lua_rawlen(L, index) < sizeof(DelegateBoxHeader))
        return nullptr;
    auto* box = static_cast<DelegateBoxHeader*>(p);
    return box->magic == DelegateBoxHeader::kMagic ? box : nullptr;
}

namespace
{
int CallDelegate(lua_State* L)
{
    DelegateBoxHeader* box = ToDelegateBox(L, 1);
    if (!box)
        return luaL_error(L, "host callback expected");
    return LuaGuard::Call(L, "callback", [&] { return box->call(L, box); });
}

int DestroyDelegate(lua_State* L)
{
    if (DelegateBoxHeader* box = ToDelegateBox(L, 1))
    {
        // Once the magic is cleared, ToDelegateBox returns null for this userdata, so a repeated
        // __gc cannot run the destructor twice.
        box->magic = 0;
        box->destroy(box);
    }
    return 0;
}
} // namespace

void SetDelegateMetatable(lua_State* L)
{
    if (luaL_newmetatable(L, "LuaBind.Callback"))
    {
        lua_pushcfunction(L, &CallDelegate);
        lua_setfield(L, -2, "__call");
        lua_pushcfunction(L, &DestroyDelegate);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
}

} // namespace Detail
} // namespace LuaBind
