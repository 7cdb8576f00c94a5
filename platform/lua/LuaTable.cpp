/*
 * Makes table handles from stack values and reads whole tables or their raw length through them.
 * The reads take the state from State(), pass it to CheckUsable, and leave the Lua stack at its
 * former height.
 */
#include "platform/lua/LuaStack.h"

namespace LuaBind
{

LuaTable::LuaTable(lua_State* L, int index)
{
    int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE)
        return;
    if (type != LUA_TTABLE)
        Detail::ThrowExpected(L, index, "table");
    static_cast<LuaRef&>(*this) = LuaRef(L, index);
}

void LuaTable::CheckUsable(lua_State* L) const
{
    // The empty-handle test goes first, as m_Box is dereferenced below.
    if (!L)
        throw EmptyReferenceError("Object reference not set to an instance of an object: the table handle is empty");
    if (!m_Box->shared->OnMainThread())
        throw LuaException("Lua table used from a thread other than the main thread");
}

std::vector<std::pair<LuaValue, LuaValue>> LuaTable::Pairs() const
{
    std::vector<std::pair<LuaValue, LuaValue>> out;
    ForEach([&](const LuaValue& k, const LuaValue& v) { out.emplace_back(k, v); });
    return out;
}

void LuaTable::ForEach(const std::function<void(const LuaValue& key, const LuaValue& value)>& visit) const
{
    lua_State* L = State();
    CheckUsable(L);
    int top = lua_gettop(L);
    // Copy the pairs out first: the visitor may change the table.
    std::vector<std::pair<LuaValue, LuaValue>> items;
    Push(L);
    lua_pushnil(L);
    // lua_next takes the key and pushes the next pair, so the loop pops just the value and leaves
    // the key for the next step. The nil pushed above starts the traversal.
    while (lua_next(L, -2))
    {
        items.emplace_back(LuaValue::FromStack(L, -2), LuaValue::FromStack(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    for (const auto& [k, v] : items)
        visit(k, v);
}

lua_Integer LuaTable::Length() const
{
    lua_State* L = State();
    CheckUsable(L);
    Push(L);
    // The raw length ignores any __len metamethod.
    auto n = static_cast<lua_Integer>(lua_rawlen(L, -1));
    lua_pop(L, 1);
    return n;
}

} // namespace LuaBind
