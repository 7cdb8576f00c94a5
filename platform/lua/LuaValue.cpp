/*
 * Moves values between the Lua stack and the host's variant: FromStack and Results read slots,
 * Push writes them back, and the typed reads check the kind before handing out the content.
 * Scalars and strings are copied, while tables, functions and other objects are held through
 * references. GetKind casts the variant's index, so Kind must list its enumerators in the order of
 * the variant's alternatives, and a new kind also needs a case in TypeName and Push.
 */
#include "platform/lua/LuaValue.h"

#include "platform/lua/LuaStack.h"

namespace LuaBind
{

// An empty reference becomes nil, so a value made here with kind Other holds a set reference.
LuaValue LuaValue::Other(LuaRef ref)
{
    LuaValue v;
    if (ref)
        v.m_V = OtherRef{std::move(ref)};
    return v;
}

namespace
{
// Being noreturn, it lets the typed reads end without a return statement.
[[noreturn]] void Mismatch(const char* expected, const LuaValue& v)
{
    throw LuaArgumentError(0, std::string(expected) + " expected, got " + v.TypeName());
}
} // namespace

bool LuaValue::AsBool() const
{
    if (auto* b = std::get_if<bool>(&m_V))
        return *b;
    Mismatch("boolean", *this);
}

lua_Integer LuaValue::AsInteger() const
{
    if (auto* i = std::get_if<lua_Integer>(&m_V))
        return *i;
    if (auto* n = std::get_if<lua_Number>(&m_V))
    {
        lua_Integer i = 0;
        // The range test comes first, so NaN, infinities and values beyond 64 bits are refused
        // before any cast. 3.0 gives 3; 3.5 floors to 3, which differs from 3.5, and throws.
        if (lua_numbertointeger(std::floor(*n), &i) && static_cast<lua_Number>(i) == *n)
            return i;
        throw LuaArgumentError(0, "number has no integer representation");
    }
    Mismatch("integer", *this);
}

lua_Number LuaValue::AsNumber() const
{
    if (auto* n = std::get_if<lua_Number>(&m_V))
        return *n;
    if (auto* i = std::get_if<lua_Integer>(&m_V))
        return static_cast<lua_Number>(*i);
    Mismatch("number", *this);
}

// Numbers are not converted to text. The returned reference points into this value and ends with
// it or with its next assignment.
const std::string& LuaValue::AsString() const
{
    if (auto* s = std::get_if<std::string>(&m_V))
        return *s;
    Mismatch("string", *this);
}

LuaTable LuaValue::AsTable() const
{
    // nil reads as an empty handle instead of a mismatch, so callers must test the handle before
    // use; AsFunction does the same.
    if (IsNil())
        return {};
    if (auto* t = std::get_if<LuaTable>(&m_V))
        return *t;
    Mismatch("table", *this);
}

LuaFunction LuaValue::AsFunction() const
{
    if (IsNil())
        return {};
    if (auto* f = std::get_if<LuaFunction>(&m_V))
        return *f;
    Mismatch("function", *this);
}

const LuaRef& LuaValue::AsRef() const
{
    if (auto* o = std::get_if<OtherRef>(&m_V))
        return o->ref;
    if (auto* t = std::get_if<LuaTable>(&m_V))
        return *t;
    if (auto* f = std::get_if<LuaFunction>(&m_V))
        return *f;
    Mismatch("reference", *this);
}

// A call that returned one value stores that value itself, not a list of one, so this throws for
// it; test IsList first.
const std::vector<LuaValue>& LuaValue::AsList() const
{
    if (auto* l = std::get_if<std::vector<LuaValue>>(&m_V))
        return *l;
    Mismatch("list of values", *this);
}

// Zero, the empty string and even an empty list count as true.
bool LuaValue::Truthy() const
{
    if (IsNil())
        return false;
    if (auto* b = std::get_if<bool>(&m_V))
        return *b;
    return true;
}

const char* LuaValue::TypeName() const
{
    switch (GetKind())
    {
    case Kind::Nil:
        return "nil";
    case Kind::Boolean:
        return "boolean";
    case Kind::Integer:
    case Kind::Number:
        return "number";
    case Kind::String:
        return "string";
    case Kind::Table:
        return "table";
    case Kind::Function:
        return "function";
    // Threads are also held as Other and so show this name.
    case Kind::Other:
        return "userdata";
    case Kind::List:
        return "list";
    }
    // Reached when the index matches no kind, as in a variant left valueless by an exception.
    return "?";
}

void LuaValue::Push(lua_State* L) const
{
    switch (GetKind())
    {
    case Kind::Nil:
        lua_pushnil(L);
        break;
    case Kind::Boolean:
        lua_pushboolean(L, std::get<bool>(m_V));
        break;
    case Kind::Integer:
        lua_pushinteger(L, std::get<lua_Integer>(m_V));
        break;
    case Kind::Number:
        lua_pushnumber(L, std::get<lua_Number>(m_V));
        break;
    case Kind::String:
        Stack<std::string>::Push(L, std::get<std::string>(m_V));
        break;
    case Kind::Table:
        std::get<LuaTable>(m_V).Push(L);
        break;
    case Kind::Function:
        std::get<LuaFunction>(m_V).Push(L);
        break;
    case Kind::Other:
        std::get<OtherRef>(m_V).ref.Push(L);
        break;
    case Kind::List:
        Stack<std::vector<LuaValue>>::Push(L, std::get<std::vector<LuaValue>>(m_V));
        break;
    }
}

LuaValue LuaValue::FromStack(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TBOOLEAN:
        return LuaValue(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
        // Testing the subtype first keeps 3 and 3.0 apart and spares large integers a rounding
        // trip through floating point.
        if (lua_isinteger(L, index))
            return LuaValue(static_cast<lua_Integer>(lua_tointeger(L, index)));
        return LuaValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING:
    {
        // The explicit length keeps zero bytes inside the string.
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        return LuaValue(std::string(s, n));
    }
    case LUA_TTABLE:
        return LuaValue(LuaTable(L, index));
    case LUA_TFUNCTION:
        return LuaValue(LuaFunction(L, index));
    case LUA_TNIL:
    case LUA_TNONE:
        return LuaValue();
    default:
        return Other(LuaRef(L, index));
    }
}

// `first` must be an absolute index. With first = 7, a top of 6 gives nil, 7 the value itself and
// 9 a list of three. A single nil result cannot be told from no result.
LuaValue LuaValue::Results(lua_State* L, int first)
{
    int top = lua_gettop(L);
    if (top < first)
        return LuaValue();
    if (top == first)
        return FromStack(L, first);
    std::vector<LuaValue> list;
    list.reserve(static_cast<size_t>(top - first + 1));
    for (int i = first; i <= top; ++i)
        list.push_back(FromStack(L, i));
    return LuaValue(std::move(list));
}

} // namespace LuaBind
