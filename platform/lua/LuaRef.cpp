/*
 * Keeps a Lua value alive through a registry slot shared by all copies of a handle. The
 * constructor takes the slot; the last copy queues its release, while Dispose empties every copy
 * at once.
 */
#include "platform/lua/LuaRef.h"

namespace LuaBind
{

LuaRef::Box::~Box()
{
    if (ref > 0)
        shared->Drop(ref);
}

LuaRef::LuaRef(lua_State* L, int index)
{
    if (lua_isnoneornil(L, index))
        return;
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack keeps its value.
    lua_pushvalue(L, index);
    m_Box = std::make_shared<Box>();
    m_Box->shared = LuaContext::From(L)->Shared();
    m_Box->ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaRef::Push(lua_State* L) const
{
    if (m_Box && m_Box->ref > 0 && m_Box->shared->L)
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_Box->ref);
    else
        lua_pushnil(L);
}

bool operator==(const LuaRef& a, const LuaRef& b)
{
    lua_State* L = a.State();
    lua_State* M = b.State();
    if (!L || !M)
        return !L && !M;
    if (a.m_Box == b.m_Box)
        return true;
    // Comparing needs the state's stack, so off the main thread two separately made handles read
    // as unequal.
    if (L != M || !a.m_Box->shared->OnMainThread())
        return false;
    a.Push(L);
    b.Push(L);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

void LuaRef::Dispose()
{
    if (!m_Box || m_Box->ref <= 0)
        return;
    int ref = m_Box->ref;
    // Cleared before the release, so ~Box finds nothing to release a second time.
    m_Box->ref = LUA_NOREF;
    LuaShared& shared = *m_Box->shared;
    if (shared.L && shared.OnMainThread())
        luaL_unref(shared.L, LUA_REGISTRYINDEX, ref);
    else
        shared.Drop(ref);
}

int LuaRef::LuaType() const
{
    lua_State* L = State();
    if (!L)
        return LUA_TNIL;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_Box->ref);
    int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

} // namespace LuaBind
