/*
 * Converts between Lua values on the stack and JsonValue trees, recursing through tables in both
 * directions. FromLua starts a Reader that refuses whatever JSON cannot express and names the
 * offending spot by a path grown from the root name, such as root.items[2]. Push does the reverse
 * and leaves one value on the stack. The trip is not fully symmetric: nulls inside containers
 * vanish in Lua, and an empty array comes back as an empty object.
 */
#include "orvia/save/ScriptJson.h"

#include "orvia/net/JSON.h"
#include "orvia/net/JsonObject.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace Orvia
{

namespace
{
// Lives for one FromLua call. m_Path holds the tables now being converted, outermost first, and
// serves both the cycle test and the depth limit.
class Reader
{
public:
    explicit Reader(lua_State* L) : m_L(L) {}

    JsonValue Read(int index, const std::string& where)
    {
        // Made absolute because Table pushes keys and values, after which a relative index such as
        // -1 would mean another slot.
        index = lua_absindex(m_L, index);
        switch (lua_type(m_L, index))
        {
        case LUA_TNONE:
        case LUA_TNIL:
            return JsonValue();
        case LUA_TBOOLEAN:
            return JsonValue(lua_toboolean(m_L, index) != 0);
        case LUA_TNUMBER:
        {
            // Integers stay 64-bit; through a double, 9007199254740993 would come out as
            // 9007199254740992.
            if (lua_isinteger(m_L, index))
                return JsonValue::Int64(lua_tointeger(m_L, index));
            double d = lua_tonumber(m_L, index);
            if (!std::isfinite(d))
                Refuse(where,
                       "is " + std::string(std::isnan(d) ? "not a number" : "infinite") + ", which JSON cannot hold");
            return JsonValue(d);
        }
        case LUA_TSTRING:
        {
            size_t size = 0;
            // Read with its length, so a string with zero bytes inside is not cut short.
            const char* s = lua_tolstring(m_L, index, &size);
            std::string_view text(s, size);
            if (Base::Utf8::ValidPrefix(text) != size)
                Refuse(where, "is a string that is not UTF-8 text");
            return JsonValue(text);
        }
        case LUA_TTABLE:
            return Table(index, where);
        default:
            Refuse(where, std::string("is a ") + luaL_typename(m_L, index) + ", which cannot be written");
        }
    }

private:
    [[noreturn]] static void Refuse(const std::string& where, const std::string& why)
    {
        throw std::runtime_error(where + " " + why);
    }

    JsonValue Table(int index, const std::string& where)
    {
        const void* table = lua_topointer(m_L, index);
        // Only tables that enclose this one are on the path. The same table used in two sibling
        // places is allowed and gets written twice.
        if (std::find(m_Path.begin(), m_Path.end(), table) != m_Path.end())
            Refuse(where, "refers back to a table that contains it (a cycle)");
        if (m_Path.size() >= size_t(JSON::kMaxDepth))
            Refuse(where, "is nested more than " + std::to_string(JSON::kMaxDepth) + " tables deep");
        // Every level of nesting leaves a value on the Lua stack while its contents are read, so
        // room is requested per table.
        luaL_checkstack(m_L, 4, "writing JSON");
        m_Path.push_back(table);
        // One pass over the keys: count them, note the integer ones, check the others.
        size_t count = 0;
        lua_Integer maxInteger = 0;
        bool allPositiveIntegers = true;
        const char* otherKey = nullptr; // the type of a key that is neither number nor string
        std::vector<std::string> names;
        lua_pushnil(m_L);
        while (lua_next(m_L, index))
        {
            ++count;
            if (lua_type(m_L, -2) == LUA_TNUMBER && lua_isinteger(m_L, -2) && lua_tointeger(m_L, -2) >= 1)
            {
                // Keys are unique, so the count and the largest integer key are enough to
                // recognise a sequence without sorting.
                maxInteger = std::max(maxInteger, lua_tointeger(m_L, -2));
            }
            else
            {
                allPositiveIntegers = false;
                // The type is tested first because lua_tolstring turns a number key into a string
                // in place, which would confuse the following lua_next.
                if (lua_type(m_L, -2) == LUA_TSTRING)
                {
                    size_t size = 0;
                    const char* s = lua_tolstring(m_L, -2, &size);
                    names.emplace_back(s, size);
                }
                else if (lua_type(m_L, -2) != LUA_TNUMBER)
                {
                    otherKey = luaL_typename(m_L, -2);
                }
            }
            // Pops the value and keeps the key, which lua_next needs to find the next entry.
            lua_pop(m_L, 1);
        }
        JsonValue result;
        // Keys 1, 2, 3 give count 3 and maximum 3, an array; 1, 2, 4 give count 3 but maximum 4, a
        // gap. An empty table fails the count test and becomes an empty object.
        if (count > 0 && allPositiveIntegers && size_t(maxInteger) == count)
        {
            JsonValue::Array array;
            array.reserve(count);
            for (size_t i = 1; i <= count; ++i)
            {
                lua_rawgeti(m_L, index, lua_Integer(i));
                array.push_back(Read(-1, where + "[" + std::to_string(i) + "]"));
                lua_pop(m_L, 1);
            }
            result = JsonValue(std::move(array));
        }
        else
        {
            // A table is written either as a sequence 1..n or with string keys only.
            if (otherKey)
                Refuse(where, std::string("has a ") + otherKey + " key; only string keys can be written");
            if (count > 0 && names.empty())
                Refuse(where, "is a sequence with gaps (or number keys that are not 1..n), which JSON "
                              "cannot hold");
            // With { 10, 20, x = 1 } there are three keys but one name, so the table is refused
            // instead of losing entries.
            if (names.size() != count)
                Refuse(where, "mixes number and string keys; a table is written either as a sequence "
                              "1..n or with string keys only");
            // lua_next has no fixed order; sorting gives the same table the same text each time.
            std::sort(names.begin(), names.end());
            JsonObject object;
            object.Reserve(names.size());
            for (const std::string& name : names)
            {
                lua_pushlstring(m_L, name.data(), name.size());
                // Raw access, like lua_next above, so metamethods cannot supply a value other than
                // the stored one.
                lua_rawget(m_L, index);
                if (Base::Utf8::ValidPrefix(name) != name.size())
                    Refuse(where, "has a key that is not UTF-8 text");
                object.Set(name, Read(-1, where + "." + name));
                lua_pop(m_L, 1);
            }
            result = JsonValue(std::move(object));
        }
        // Skipped when something is refused, which does no harm as the Reader is dropped with the
        // exception.
        m_Path.pop_back();
        return result;
    }

    lua_State* m_L;
    std::vector<const void*> m_Path;
};
} // namespace

JsonValue ScriptJson::FromLua(lua_State* L, int index, const std::string& root)
{
    Reader reader(L);
    return reader.Read(index, root);
}

void ScriptJson::Push(lua_State* L, const JsonValue& value)
{
    // Enough for one level: a table, a key and a value. Nested values ask again in their own call.
    luaL_checkstack(L, 3, "reading JSON");
    switch (value.GetKind())
    {
    case JsonValue::Kind::None:
    case JsonValue::Kind::Undefined:
        lua_pushnil(L);
        break;
    case JsonValue::Kind::Bool:
        lua_pushboolean(L, value.GetBool());
        break;
    case JsonValue::Kind::Int32:
    case JsonValue::Kind::Int64:
        lua_pushinteger(L, lua_Integer(value.ToInt64()));
        break;
    // lua_Integer is signed, so unsigned values go through a double and may be rounded above 2^53.
    case JsonValue::Kind::UInt64:
    case JsonValue::Kind::Float:
    case JsonValue::Kind::Double:
        lua_pushnumber(L, value.ToDouble());
        break;
    case JsonValue::Kind::String:
        lua_pushlstring(L, value.GetString().data(), value.GetString().size());
        break;
    case JsonValue::Kind::Array:
    {
        const JsonValue::Array& array = value.GetArray();
        // The size is only a hint; the cap keeps the cast to int in range and the table grows
        // beyond it as needed.
        lua_createtable(L, int(std::min<size_t>(array.size(), 1 << 24)), 0);
        for (size_t i = 0; i < array.size(); ++i)
        {
            // A null element is stored as nil: [1, null, 3] becomes a table with keys 1 and 3,
            // which FromLua would refuse as a sequence with gaps.
            Push(L, array[i]);
            lua_rawseti(L, -2, lua_Integer(i + 1));
        }
        break;
    }
    case JsonValue::Kind::Object:
    {
        const JsonObject& object = value.GetObject();
        lua_createtable(L, 0, int(std::min<size_t>(object.Size(), 1 << 24)));
        for (const auto& [key, member] : object)
        {
            lua_pushlstring(L, key.data(), key.size());
            Push(L, member);
            // Setting nil stores nothing, so a member that is null is absent from the table.
            lua_rawset(L, -3);
        }
        break;
    }
    }
}

JsonValue ScriptJson::Parse(std::string_view text) { return JSON::ParseStrict(text); }

} // namespace Orvia
