#pragma once
// A handle to one Lua value held by a registry reference. Copies share the reference; the last
// copy to go releases it (queued for the main thread's tick, since it may go on any thread).
// Dispose() releases it at once for every copy.

#include "platform/lua/LuaContext.h"

#include <cstddef>
#include <memory>

namespace LuaBind
{

template <class T, class Enable = void> struct Stack;

class LuaRef
{
public:
    LuaRef() = default;
    LuaRef(std::nullptr_t) {}
    // References the value at `index` of L's stack (nil makes an empty handle).
    LuaRef(lua_State* L, int index);

    // The main state, or null when the handle is empty or the state is closed.
    lua_State* State() const { return m_Box && m_Box->ref > 0 ? m_Box->shared->L : nullptr; }
    int Ref() const { return m_Box ? m_Box->ref : LUA_NOREF; }
    // Pushes the value (nil when empty) onto L, which must be the state or one of its threads.
    void Push(lua_State* L) const;
    explicit operator bool() const { return State() != nullptr; }
    friend bool operator==(const LuaRef& a, std::nullptr_t) { return !a; }
    // The same Lua value (raw equality), or both empty.
    friend bool operator==(const LuaRef& a, const LuaRef& b);
    // Releases the reference now (main thread; from another thread it is queued).
    void Dispose();
    int LuaType() const;
    // The shared part of the state, or null for an empty handle.
    const std::shared_ptr<LuaShared>* Shared() const { return m_Box ? &m_Box->shared : nullptr; }

protected:
    struct Box
    {
        std::shared_ptr<LuaShared> shared;
        int ref = LUA_NOREF;
        ~Box();
    };
    std::shared_ptr<Box> m_Box;
};

} // namespace LuaBind
