#pragma once
// The one place where C++ exceptions become Lua errors, and where host code runs Lua API work
// in protected mode.
//
// Guard: a bound function's body runs inside it; a std::exception it throws is caught, its
// message taken out, the catch block left, and only then is the Lua error raised (Lua errors
// are themselves C++ exceptions here and must not start inside a catch of ours). Lua's own
// errors pass through untouched.
//
// Protected: host code that touches tables or calls Lua (metamethods may raise) runs through
// lua_pcall with the traceback handler; a script error becomes a LuaException.

#include "platform/lua/LuaContext.h"
#include "platform/lua/LuaException.h"

#include <string>
#include <utility>

namespace LuaBind
{

class LuaGuard
{
public:
    template <class F> static int Call(lua_State* L, const char* name, F&& body)
    {
        std::string message;
        int argument = 0;
        try
        {
            return body();
        }
        catch (const LuaArgumentError& e)
        {
            message = e.what();
            argument = e.Index();
        }
        catch (const std::exception& e)
        {
            message = e.what();
        }
        return Raise(L, name, argument, message);
    }

    // Raises the script error for a caught exception (never returns).
    static int Raise(lua_State* L, const char* name, int argument, const std::string& message);

    // Runs f(L) in protected mode. f pushes its results and returns how many; they are left on
    // the stack starting at the returned index, above the handler (so the caller restores its
    // top to the value it had before). A script error restores the top and throws LuaException;
    // `prefix`/`suffix` wrap the message when given.
    template <class F>
    static int Protected(lua_State* L, F& f, const char* prefix = nullptr, const char* suffix = nullptr)
    {
        int top = lua_gettop(L);
        lua_pushcfunction(L, &LuaContext::Traceback);
        lua_pushcfunction(L, &Trampoline<F>);
        lua_pushlightuserdata(L, &f);
        if (int status = lua_pcall(L, 1, LUA_MULTRET, top + 1); status != LUA_OK)
            Fail(L, top, status, prefix, suffix);
        return top + 2;
    }

    [[noreturn]] static void Fail(lua_State* L, int top, int status, const char* prefix, const char* suffix);

private:
    template <class F> static int Trampoline(lua_State* L)
    {
        F& f = *static_cast<F*>(lua_touserdata(L, 1));
        lua_settop(L, 0);
        return Call(L, nullptr, [&] { return f(L); });
    }
};

} // namespace LuaBind
