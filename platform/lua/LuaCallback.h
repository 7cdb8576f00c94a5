#pragma once
// Callbacks bound to Lua functions. A Lua function becomes an Engine::Delegate whose target is
// kept per (function, signature) in the state's context, so the same function always gives
// equal delegates with the same hash: the scheduler and events find it again by value.
//
// Invoking: traceback handler, arguments pushed, protected call, first result converted, stack
// put back. A script error is logged at error level with debug.traceback of its message and
// the callback returns its result type's default, as it does when called from a thread other
// than the main thread (refused and logged). A result of nil gives the default quietly.
//
// A host delegate going the other way (to a script) arrives as the Lua function it came from,
// or as a callable userdata that calls the delegate; passed back, it is the same delegate.

#include "platform/engine/Delegate.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaStack.h"

#include <tuple>
#include <utility>

namespace LuaBind
{

namespace Detail
{
void LogCallbackError(lua_State* L, int base, int status);
void LogCallbackConversion(const char* what);
// Function arguments from `first` for a host call; used by the callable userdata.
template <class F, class R, class... A> int InvokeWith(lua_State* L, F& f, int first);

struct DelegateBoxHeader
{
    static constexpr uint32_t kMagic = 0x444c4731; // "DLG1"
    uint32_t magic = kMagic;
    const void* signature = nullptr;
    int (*call)(lua_State* L, DelegateBoxHeader* self) = nullptr;
    void (*destroy)(DelegateBoxHeader* self) = nullptr;
};
DelegateBoxHeader* ToDelegateBox(lua_State* L, int index);
void SetDelegateMetatable(lua_State* L);
} // namespace Detail

template <class R, class... A> class LuaTarget final : public Engine::Delegate<R(A...)>::Target
{
public:
    explicit LuaTarget(LuaFunction function) : m_Function(std::move(function)) {}
    const LuaFunction& Function() const { return m_Function; }

    R Invoke(A... args) override
    {
        const auto* shared = m_Function.Shared();
        lua_State* L = shared ? (*shared)->L : nullptr;
        if (!L || m_Function.Ref() <= 0)
            return Default();
        if (!(*shared)->OnMainThread())
        {
            LuaFunction::RefuseOffThread(**shared);
            return Default();
        }
        int base = lua_gettop(L);
        if constexpr (sizeof...(A) + 2 > LUA_MINSTACK)
        {
            if (!lua_checkstack(L, sizeof...(A) + 2))
            {
                Detail::LogCallbackConversion("Lua stack overflow");
                return Default();
            }
        }
        lua_pushcfunction(L, &LuaContext::Traceback);
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_Function.Ref());
        try
        {
            (Stack<std::decay_t<A>>::Push(L, args), ...);
        }
        catch (const std::exception& e)
        {
            lua_settop(L, base);
            Detail::LogCallbackConversion(e.what());
            return Default();
        }
        constexpr int results = std::is_void_v<R> ? 0 : 1;
        if (int status = lua_pcall(L, sizeof...(A), results, base + 1); status != LUA_OK)
        {
            Detail::LogCallbackError(L, base, status);
            return Default();
        }
        if constexpr (std::is_void_v<R>)
        {
            lua_settop(L, base);
        }
        else
        {
            using V = std::decay_t<R>;
            try
            {
                V value = Stack<V>::Get(L, -1);
                lua_settop(L, base);
                return value;
            }
            catch (const std::exception& e)
            {
                // Returning nothing gives the default quietly; a wrong value is reported.
                if (!lua_isnil(L, -1))
                    Detail::LogCallbackConversion(e.what());
                lua_settop(L, base);
                return V();
            }
        }
    }

private:
    static R Default()
    {
        if constexpr (!std::is_void_v<R>)
            return std::decay_t<R>();
    }

    LuaFunction m_Function;
};

template <class R, class... A> struct Stack<Engine::Delegate<R(A...)>> : BuiltinStack
{
    using D = Engine::Delegate<R(A...)>;
    using Target = LuaTarget<R, A...>;

    struct Box : Detail::DelegateBoxHeader
    {
        D delegate;
    };

    static void Push(lua_State* L, const D& d)
    {
        if (!d)
        {
            lua_pushnil(L);
            return;
        }
        if (auto* target = dynamic_cast<Target*>(d.GetTarget().get()))
        {
            target->Function().Push(L);
            return;
        }
        auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box)));
        new (box) Box();
        box->signature = TypeKey<D>();
        box->delegate = d;
        box->call = [](lua_State* S, Detail::DelegateBoxHeader* self) {
            return Detail::InvokeWith<D, R, A...>(S, static_cast<Box*>(self)->delegate, 2);
        };
        box->destroy = [](Detail::DelegateBoxHeader* self) { static_cast<Box*>(self)->~Box(); };
        Detail::SetDelegateMetatable(L);
    }

    static D Get(lua_State* L, int index)
    {
        int type = lua_type(L, index);
        if (type == LUA_TNIL || type == LUA_TNONE)
            return {};
        if (type == LUA_TFUNCTION)
            return FromFunction(L, index);
        if (auto* box = Detail::ToDelegateBox(L, index); box && box->signature == TypeKey<D>())
            return static_cast<Box*>(box)->delegate;
        Detail::ThrowExpected(L, index, "function");
    }

    static int Score(lua_State* L, int index)
    {
        int type = lua_type(L, index);
        if (type == LUA_TFUNCTION)
            return 2;
        if (type == LUA_TNIL || type == LUA_TNONE)
            return 1;
        auto* box = Detail::ToDelegateBox(L, index);
        return box && box->signature == TypeKey<D>() ? 2 : 0;
    }

    static D FromFunction(lua_State* L, int index)
    {
        LuaContext* ctx = LuaContext::From(L);
        const void* function = lua_topointer(L, index);
        if (auto cached = ctx->FindCallback(function, TypeKey<D>()))
            return D(std::static_pointer_cast<Target>(cached));
        auto target = std::make_shared<Target>(LuaFunction(L, index));
        ctx->AddCallback(function, TypeKey<D>(), target);
        return D(std::move(target));
    }
};

} // namespace LuaBind

#include "platform/lua/LuaBinding.h"
