/*
 * Turns JSON values into Lua tables and script tables back into JSON. Push and PushObject call
 * each other down the nested values, and each leaves exactly one new value on the stack. In the
 * other direction ToObject starts TableToValue at depth 1, which decides between array and object
 * and hands each element to ToValue one level deeper. Errors in both directions are thrown as C++
 * exceptions.
 */
#include "orvia/sdk/JsonLua.h"

#include <stdexcept>
#include <string>

namespace Orvia::External
{
namespace
{

// The Lua API does not grow its stack on a push, so every level of the recursion asks for room
// before it pushes.
void Reserve(lua_State* L)
{
    // Each level of nesting holds a table, a key and a value.
    if (!lua_checkstack(L, 4))
        throw std::runtime_error("JSON value nested too deeply for the Lua stack");
}

JsonValue ToValue(lua_State* L, int index, int depth);

// Counts the keys, which must all be integers from 1 up, and compares the count with the raw
// length. With keys 1, 2 and 4 the count is 3 but the length is 2 or 4, so the table becomes an
// object. An empty table has a count of 0 and becomes an object too. `index` must be absolute,
// since the loop pushes.
bool IsSequence(lua_State* L, int index, lua_Integer& count)
{
    count = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        lua_pop(L, 1);
        if (!lua_isinteger(L, -1) || lua_tointeger(L, -1) < 1)
        {
            // Stopping early leaves the key on the stack, so it has to be popped here; a finished
            // lua_next has already removed it.
            lua_pop(L, 1);
            return false;
        }
        ++count;
    }
    return count > 0 && static_cast<lua_Integer>(lua_rawlen(L, index)) == count;
}

JsonValue TableToValue(lua_State* L, int index, int depth)
{
    // The outermost table is level 1, so 64 nested tables pass and the 65th throws.
    if (depth > JsonLua::kMaxDepth)
        throw LuaBind::LuaArgumentError(index, "table nested deeper than " + std::to_string(JsonLua::kMaxDepth) +
                                                   " levels has no JSON form");
    Reserve(L);
    index = lua_absindex(L, index);
    lua_Integer count = 0;
    if (IsSequence(L, index, count))
    {
        JsonValue::Array array;
        array.reserve(static_cast<size_t>(count));
        for (lua_Integer i = 1; i <= count; ++i)
        {
            // Raw access matches lua_next and lua_rawlen, which ignore metamethods as well.
            lua_rawgeti(L, index, i);
            array.push_back(ToValue(L, -1, depth + 1));
            lua_pop(L, 1);
        }
        return JsonValue(std::move(array));
    }
    JsonObject object;
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        // The key's text form from a copy: converting the key itself would break lua_next.
        lua_pushvalue(L, -2);
        size_t n = 0;
        const char* key = luaL_tolstring(L, -1, &n);
        std::string name(key, n);
        lua_pop(L, 2);
        JsonValue value = ToValue(L, -1, depth + 1);
        lua_pop(L, 1);
        object.Set(std::move(name), std::move(value));
    }
    return JsonValue(std::move(object));
}

JsonValue ToValue(lua_State* L, int index, int depth)
{
    switch (lua_type(L, index))
    {
    case LUA_TNIL:
    case LUA_TNONE:
        return {};
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
        // Integers and floats stay apart: 3 becomes an integer and 3.0 a double.
        if (lua_isinteger(L, index))
            return JsonValue(static_cast<int64_t>(lua_tointeger(L, index)));
        return JsonValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING:
    {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        return JsonValue(std::string(s, n));
    }
    case LUA_TTABLE:
        return TableToValue(L, index, depth);
    default:
        throw LuaBind::LuaArgumentError(index, std::string("a ") + luaL_typename(L, index) + " has no JSON form");
    }
}

} // namespace

void JsonLua::Push(lua_State* L, const JsonValue& value)
{
    Reserve(L);
    switch (value.GetKind())
    {
    case JsonValue::Kind::None:
    case JsonValue::Kind::Undefined:
        // A nil stored in a table makes no entry, so an object's null member is missing from the
        // Lua table and a null inside an array leaves a hole at its position.
        lua_pushnil(L);
        return;
    case JsonValue::Kind::Bool:
        lua_pushboolean(L, value.GetBool());
        return;
    case JsonValue::Kind::Int32:
    case JsonValue::Kind::Int64:
        lua_pushinteger(L, static_cast<lua_Integer>(value.ToInt64()));
        return;
    case JsonValue::Kind::UInt64:
    case JsonValue::Kind::Float:
    case JsonValue::Kind::Double:
        // An unsigned 64-bit value may not fit lua_Integer, so it goes as a float, which can lose
        // the low digits above 2^53.
        lua_pushnumber(L, static_cast<lua_Number>(value.ToDouble()));
        return;
    case JsonValue::Kind::String:
        lua_pushlstring(L, value.GetString().data(), value.GetString().size());
        return;
    case JsonValue::Kind::Array:
    {
        const JsonValue::Array& array = value.GetArray();
        lua_createtable(L, static_cast<int>(array.size()), 0);
        lua_Integer i = 1;
        for (const JsonValue& element : array)
        {
            Push(L, element);
            lua_rawseti(L, -2, i++);
        }
        return;
    }
    case JsonValue::Kind::Object:
        PushObject(L, value.GetObject());
        return;
    }
}

void JsonLua::PushObject(lua_State* L, const JsonObject& object)
{
    Reserve(L);
    lua_createtable(L, 0, static_cast<int>(object.Size()));
    for (const auto& [key, value] : object)
    {
        lua_pushlstring(L, key.data(), key.size());
        Push(L, value);
        lua_rawset(L, -3);
    }
}

JsonObject JsonLua::ToObject(lua_State* L, int index)
{
    // TableToValue walks the index with lua_next, which requires a table, so other types are
    // turned away first.
    if (lua_type(L, index) != LUA_TTABLE)
        throw LuaBind::LuaArgumentError(index, std::string("table expected, got ") + luaL_typename(L, index));
    JsonValue value = TableToValue(L, index, 1);
    if (value.IsObject())
        return std::move(value.GetObject());
    // A sequence stands for an object keyed "1", "2", ...
    JsonObject object;
    lua_Integer i = 1;
    for (JsonValue& element : value.GetArray())
        object.Set(std::to_string(i++), std::move(element));
    return object;
}

} // namespace Orvia::External
