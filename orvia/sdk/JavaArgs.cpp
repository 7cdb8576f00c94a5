/*
 * Converts values between the Lua stack and the Java bridge. On the way in, FromLua picks the Java
 * kind from the Lua type and calls TableToHashMap for tables, which calls FromLua again for each
 * value, so nested tables become nested maps. On the way back, ResultKind reads the class table a
 * script passed as the wanted type, Descriptor gives its JNI signature part, and PushAs pushes the
 * result as that kind. No state is kept between calls.
 */
#include "orvia/sdk/JavaArgs.h"

#include "platform/java/JClass.h"
#include "platform/java/JavaLang.h"
#include "platform/java/JavaVM.h"
#include "platform/lua/LuaStack.h"

#include <limits>

namespace Orvia::External
{
namespace
{

// Accepts only a score of 2 and otherwise leaves `out` untouched, so FromLua can try one kind
// after another with the same variable.
template <Java::JKind K> bool TakeTyped(lua_State* L, int index, Java::JValue& out)
{
    if (LuaBind::Stack<JavaTyped<K>>::Score(L, index) != 2)
        return false;
    out = LuaBind::Stack<JavaTyped<K>>::Get(L, index).value;
    return true;
}

template <Java::JKind K> bool IsTag(const LuaBind::TypeArg& type, Java::JKind& kind)
{
    if (!type.Is<JavaTyped<K>>())
        return false;
    kind = K;
    return true;
}

} // namespace

Java::JValue JavaArgs::FromLua(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TNONE:
    case LUA_TNIL:
        return {};
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
        if (lua_isinteger(L, index))
        {
            lua_Integer i = lua_tointeger(L, index);
            // The range decides the width: 2147483647 goes as an int, 2147483648 as a long.
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(i);
            return static_cast<int64_t>(i);
        }
        return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING:
    {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        // The length is passed along, so a string with zero bytes inside is not cut short.
        return std::string(s, n);
    }
    case LUA_TTABLE:
        return TableToHashMap(L, index);
    default:
        break;
    }
    // Only Lua types without a plain conversion get this far. The typed wrappers are tried first,
    // then a Java object; whatever matches neither is an argument error.
    Java::JValue typed;
    if (TakeTyped<Java::JKind::Short>(L, index, typed) || TakeTyped<Java::JKind::Int>(L, index, typed) ||
        TakeTyped<Java::JKind::Long>(L, index, typed) || TakeTyped<Java::JKind::Float>(L, index, typed) ||
        TakeTyped<Java::JKind::Double>(L, index, typed) || TakeTyped<Java::JKind::Boolean>(L, index, typed) ||
        TakeTyped<Java::JKind::String>(L, index, typed))
        return typed;
    if (LuaBind::Stack<Java::JObject>::Score(L, index) == 2)
        return LuaBind::Stack<Java::JObject>::Get(L, index);
    throw LuaBind::LuaArgumentError(index, std::string("no Java value for a ") + luaL_typename(L, index));
}

Java::JObject JavaArgs::TableToHashMap(lua_State* L, int index)
{
    // FromLua passes -1 for a nested table, and that would point at something else after the next
    // push, so the index is made absolute first.
    index = lua_absindex(L, index);
    Java::JObject map = Java::JavaVM::New("java.util.HashMap");
    if (!map)
        return map;
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        // The key's text form from a copy: converting the key itself would break lua_next.
        lua_pushvalue(L, -2);
        std::string key = luaL_tolstring(L, -1, nullptr);
        // Removes the copy and its text, which leaves the value on top and the original key below
        // it for lua_next.
        lua_pop(L, 2);
        // The map holds objects, hence the boxing. Keys that share a text form, such as 1 and "1",
        // end up as one entry, and the pair visited last wins.
        Java::JValue value = Java::JavaLang::Box(FromLua(L, -1));
        map.CallSig<Java::JValue>("put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;", key, value);
        lua_pop(L, 1);
    }
    return map;
}

std::optional<Java::JKind> JavaArgs::ResultKind(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE || LuaBind::Stack<LuaBind::TypeArg>::Score(L, index) != 2)
        return std::nullopt;
    LuaBind::TypeArg type = LuaBind::Stack<LuaBind::TypeArg>::Get(L, index);
    Java::JKind kind = Java::JKind::Null;
    if (IsTag<Java::JKind::Short>(type, kind) || IsTag<Java::JKind::Int>(type, kind) ||
        IsTag<Java::JKind::Long>(type, kind) || IsTag<Java::JKind::Float>(type, kind) ||
        IsTag<Java::JKind::Double>(type, kind) || IsTag<Java::JKind::Boolean>(type, kind) ||
        IsTag<Java::JKind::String>(type, kind))
        return kind;
    if (type.Is<Java::JObject>())
        return Java::JKind::Object;
    return std::nullopt;
}

const char* JavaArgs::Descriptor(Java::JKind kind)
{
    switch (kind)
    {
    case Java::JKind::Boolean:
        return Java::JResult<bool>::kDescriptor;
    case Java::JKind::Short:
        return Java::JResult<int16_t>::kDescriptor;
    case Java::JKind::Int:
        return Java::JResult<int32_t>::kDescriptor;
    case Java::JKind::Long:
        return Java::JResult<int64_t>::kDescriptor;
    case Java::JKind::Float:
        return Java::JResult<float>::kDescriptor;
    case Java::JKind::Double:
        return Java::JResult<double>::kDescriptor;
    case Java::JKind::String:
        return Java::JResult<std::string>::kDescriptor;
    // Null shares the object descriptor, as no primitive descriptor can stand for it.
    default:
        return Java::JResult<Java::JObject>::kDescriptor;
    }
}

void JavaArgs::Push(lua_State* L, const Java::JValue& value) { PushAs(L, value.Kind(), value); }

void JavaArgs::PushAs(lua_State* L, Java::JKind kind, const Java::JValue& value)
{
    switch (kind)
    {
    case Java::JKind::Null:
        lua_pushnil(L);
        return;
    case Java::JKind::Boolean:
        lua_pushboolean(L, value.AsBool());
        return;
    case Java::JKind::Short:
        lua_pushinteger(L, value.AsShort());
        return;
    case Java::JKind::Int:
        lua_pushinteger(L, value.AsInt());
        return;
    case Java::JKind::Long:
        lua_pushinteger(L, value.AsLong());
        return;
    case Java::JKind::Float:
        lua_pushnumber(L, value.AsFloat());
        return;
    case Java::JKind::Double:
        lua_pushnumber(L, value.AsDouble());
        return;
    case Java::JKind::String:
    {
        std::string s = value.AsString();
        lua_pushlstring(L, s.data(), s.size());
        return;
    }
    case Java::JKind::Object:
        // An empty reference becomes nil, so a script can test the result with a plain `if`.
        if (Java::JObject object = value.AsObject())
            LuaBind::Stack<Java::JObject>::Push(L, object);
        else
            lua_pushnil(L);
        return;
    }
}

} // namespace Orvia::External
