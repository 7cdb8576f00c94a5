#pragma once
// A handle to one Lua function. call() runs it in protected mode with the traceback handler:
// call<void>(...) returns nothing, call<T>(...) the first result as T, call(...) a LuaValue that
// is nil, the single result or the list of results. A script error throws LuaException; a call
// from a thread other than the main thread is refused (logged) and returns the empty value.
// call() is defined with the conversions: include LuaStack.h (or LuaState.h) to use it.

#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaRef.h"

#include <utility>

namespace LuaBind
{

class LuaValue;

class LuaFunction : public LuaRef
{
public:
    LuaFunction() = default;
    LuaFunction(std::nullptr_t) {}
    // References the function at `index`; throws LuaArgumentError for any other value but nil.
    LuaFunction(lua_State* L, int index);

    template <class R = LuaValue, class... A> R call(A&&... args) const;

    // Logs the refusal of a call from another thread; false when the call may go on.
    static bool RefuseOffThread(const LuaShared& shared);
    [[noreturn]] static void ThrowCallError(lua_State* L, int base, int status);
};

} // namespace LuaBind
