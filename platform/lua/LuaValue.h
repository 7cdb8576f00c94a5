#pragma once
// Any Lua value on the host side: nil, boolean, integer, float, string, table, function, a
// reference to any other value (userdata, thread), or a list of values (the results of a call
// that returned several).

#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"

#include <string>
#include <variant>
#include <vector>

namespace LuaBind
{

class LuaValue
{
public:
    enum class Kind
    {
        Nil,
        Boolean,
        Integer,
        Number,
        String,
        Table,
        Function,
        Other,
        List,
    };

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : m_V(b) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) LuaValue(I i) : m_V(static_cast<lua_Integer>(i)) {}
    LuaValue(double d) : m_V(static_cast<lua_Number>(d)) {}
    LuaValue(float f) : m_V(static_cast<lua_Number>(f)) {}
    LuaValue(const char* s) : m_V(std::string(s)) {}
    LuaValue(std::string s) : m_V(std::move(s)) {}
    LuaValue(std::string_view s) : m_V(std::string(s)) {}
    LuaValue(LuaTable t) : m_V(std::move(t)) {}
    LuaValue(LuaFunction f) : m_V(std::move(f)) {}
    LuaValue(std::vector<LuaValue> list) : m_V(std::move(list)) {}
    static LuaValue Other(LuaRef ref);

    Kind GetKind() const { return static_cast<Kind>(m_V.index()); }
    bool IsNil() const { return GetKind() == Kind::Nil; }
    bool IsList() const { return GetKind() == Kind::List; }

    // Typed reads; a value of another kind throws LuaArgumentError (integral floats read as
    // integers and integers as numbers, as Lua converts them).
    bool AsBool() const;
    lua_Integer AsInteger() const;
    lua_Number AsNumber() const;
    const std::string& AsString() const;
    LuaTable AsTable() const;
    LuaFunction AsFunction() const;
    const LuaRef& AsRef() const;
    const std::vector<LuaValue>& AsList() const;
    // Lua's truth: everything but nil and false.
    bool Truthy() const;
    const char* TypeName() const;

    void Push(lua_State* L) const;
    static LuaValue FromStack(lua_State* L, int index);
    // The values from `first` to the top: nil for none, the value for one, a list otherwise.
    static LuaValue Results(lua_State* L, int first);

    friend bool operator==(const LuaValue& a, const LuaValue& b) { return a.m_V == b.m_V; }

private:
    struct OtherRef
    {
        LuaRef ref;
        bool operator==(const OtherRef& o) const { return ref == o.ref; }
    };
    std::variant<std::monostate, bool, lua_Integer, lua_Number, std::string, LuaTable, LuaFunction, OtherRef,
                 std::vector<LuaValue>>
        m_V;
};

} // namespace LuaBind
