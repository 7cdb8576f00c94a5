#pragma once
// JSON objects as scripts see them: plain Lua tables. An object becomes a table of its keys, an
// array a sequence (1-based), strings, booleans and numbers their Lua counterparts (integers
// as integers), null nothing. Back from a script, a table becomes an object, or an array when
// its keys are exactly 1..n; keys are taken by their text form.
//
// Include this header wherever a JsonObject crosses to Lua, so that the conversion below is
// the one used.

#include "orvia/net/JsonObject.h"
#include "orvia/net/JsonValue.h"
#include "platform/lua/LuaStack.h"

#include "lua.hpp"

namespace Orvia::External
{

class JsonLua
{
public:
    // Nesting a script table may have on its way to JSON (a table that holds itself ends there).
    static constexpr int kMaxDepth = 64;

    static void Push(lua_State* L, const JsonValue& value);
    static void PushObject(lua_State* L, const JsonObject& object);
    // The table at `index` as an object; throws LuaBind::LuaArgumentError for a value that has
    // no JSON form (a function, a userdata) or nesting beyond kMaxDepth.
    static JsonObject ToObject(lua_State* L, int index);
};

} // namespace Orvia::External

namespace LuaBind
{

template <> struct Stack<Orvia::JsonObject> : BuiltinStack
{
    static void Push(lua_State* L, const Orvia::JsonObject& object) { Orvia::External::JsonLua::PushObject(L, object); }
    static Orvia::JsonObject Get(lua_State* L, int index) { return Orvia::External::JsonLua::ToObject(L, index); }
    static int Score(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE ? 2 : 0; }
};

} // namespace LuaBind
