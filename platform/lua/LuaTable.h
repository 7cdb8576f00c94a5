#pragma once
// A handle to one Lua table. Reads and writes go through metamethods (a class instance finds
// its methods through its metatable) in protected mode. The typed members are defined with the
// conversions: include LuaStack.h (or LuaState.h) to use them.

#include "platform/engine/Delegate.h"
#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaRef.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace LuaBind
{

class LuaValue;

class LuaTable : public LuaRef
{
public:
    LuaTable() = default;
    LuaTable(std::nullptr_t) {}
    // References the table at `index`; throws LuaArgumentError for any other value but nil.
    LuaTable(lua_State* L, int index);

    template <class T = LuaValue> T Get(std::string_view key) const;
    template <class T> void Set(std::string_view key, const T& value) const;
    template <class T = LuaValue> T Get(lua_Integer index) const;
    template <class T> void Set(lua_Integer index, const T& value) const;

    // The function under `key` as a callback of the caller's type; empty when the key holds
    // nil. Any other value throws InvalidCastError.
    template <class Sig> Engine::Delegate<Sig> getFunc(std::string_view key) const;

    // Raw enumeration of every key/value pair (next order).
    std::vector<std::pair<LuaValue, LuaValue>> Pairs() const;
    void ForEach(const std::function<void(const LuaValue& key, const LuaValue& value)>& visit) const;
    // The border (#t, raw).
    lua_Integer Length() const;

private:
    void CheckUsable(lua_State* L) const;
    static std::string KeyText(std::string_view key) { return std::string(key); }
    static std::string KeyText(lua_Integer index) { return std::to_string(index); }
    template <class K, class T> T GetImpl(const K& key) const;
    template <class K, class T> void SetImpl(const K& key, const T& value) const;
};

} // namespace LuaBind
