#pragma once
// The main Lua state as the host sees it. Empty until a LuaServer has made it. Every operation
// belongs to the main thread: from another thread, or on an empty state, it throws.
//
// Paths: "App.version" walks from the global table into table App (which must exist) and
// reads or writes its field version; a path without dots is a global.
// Chunks: a leading UTF-8 byte-order mark is ignored; only text chunks are loaded (no
// precompiled bytecode); they run in protected mode with the traceback handler, and a script
// error becomes a LuaException carrying the script's message.

#include "platform/lua/LuaBinding.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace LuaBind
{

class LuaState
{
public:
    LuaState() = default;
    explicit LuaState(lua_State* L);

    lua_State* L() const { return m_Shared ? m_Shared->L : nullptr; }
    explicit operator bool() const { return L() != nullptr; }

    template <class T = LuaValue> T Get(std::string_view path) const;
    template <class T> void Set(std::string_view path, const T& value) const;

    LuaValue doString(std::string_view text, std::string_view chunkName = "chunk") const;
    // Loads the module through the loader and runs it with chunk name "@" and the file's name
    // as the loader gives it (the module name when it gives none).
    LuaValue doFile(const std::string& moduleName) const;

    // The loader used by doFile, the script functions dofile and loadfile, and require.
    void SetLoader(Loader loader) const;
    void SetLoader(NamedLoader loader) const;

    // Calls the class table (a Lua class with a __call metamethod) with no arguments in
    // protected mode and returns a new handle to the instance it gives (empty for nil).
    // A constructor error, or a result that is not a table, throws LuaException
    // "unprotected error in call to Lua API (message)"; the stack is as before.
    LuaTable CreateInstance(const LuaTable& classTable) const;

    // Calls table[name](args...) and returns its result (as LuaFunction::call). The caller's
    // stack is kept. nil under `name` throws EmptyReferenceError, another non-function value
    // InvalidCastError; a script error LuaException.
    LuaValue CallMethod(const LuaTable& table, std::string_view name, std::span<const LuaValue> args) const;
    template <class... A> LuaValue CallMethod(const LuaTable& table, std::string_view name, A&&... args) const
    {
        const LuaValue values[] = {LuaValue(std::forward<A>(args))..., LuaValue()};
        return CallMethod(table, name, std::span<const LuaValue>(values, sizeof...(A)));
    }

    LuaTable NewTable() const;
    LuaTable Globals() const;

    // Loads a chunk from bytes (BOM skipped, text only) and leaves the function on top of L's
    // stack; on a syntax error leaves the message and returns false.
    static bool LoadChunk(lua_State* L, const void* data, size_t size, const std::string& chunkName);

private:
    void PushPathParent(lua_State* L, std::string_view path, std::string_view& last) const;
    // The state, for use on the main thread; throws when there is none or on another thread.
    lua_State* Checked() const;
    std::shared_ptr<LuaShared> m_Shared;
};

template <class T> T LuaState::Get(std::string_view path) const
{
    lua_State* L = Checked();
    auto body = [&](lua_State* S) {
        std::string_view last;
        PushPathParent(S, path, last);
        lua_pushlstring(S, last.data(), last.size());
        lua_gettable(S, -2);
        return 1;
    };
    return Detail::ReadProtected<T>(L, body, [&] { return std::string(path); });
}

template <class T> void LuaState::Set(std::string_view path, const T& value) const
{
    lua_State* L = Checked();
    auto body = [&](lua_State* S) {
        std::string_view last;
        PushPathParent(S, path, last);
        lua_pushlstring(S, last.data(), last.size());
        Stack<T>::Push(S, value);
        lua_settable(S, -3);
        return 0;
    };
    Detail::WriteProtected(L, body);
}

} // namespace LuaBind
