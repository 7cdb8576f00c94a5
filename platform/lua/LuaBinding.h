#pragma once
// Host functions callable from Lua. A Binding converts the Lua arguments to the C++ parameters,
// calls, and pushes the result followed by ref and out parameters. Parameters by kind:
//
//   T, const T&        converted value (host objects: the object itself, never nil)
//   T& (object class)  the host object; T* takes nil as null
//   T& (other types)   a ref parameter: passed by the script, its final value returned after
//                      the result
//   Out<T>&            an out parameter: not passed, its value returned after the result
//   std::optional<T>   may be left out or nil
//   lua_State*         the calling state, takes no argument
//
// Overloads (several bindings under one name): the candidates whose parameter count fits the
// number of arguments are rated argument by argument (Stack<T>::Score); the best total wins
// and the first registered wins a tie. No fitting candidate is a script error that lists the
// argument types.

#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaStack.h"

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace LuaBind
{

class Binding
{
public:
    virtual ~Binding() = default;
    // Arguments at 1..top; returns the number of results.
    virtual int Call(lua_State* L) = 0;
    // -1 when the arguments do not fit, otherwise the sum of the argument scores.
    virtual int Score(lua_State* L, int nargs) const = 0;

    std::string name;
    // The C function that calls this binding (through its concrete type when known).
    lua_CFunction entry = &VirtualEntry;

    static int VirtualEntry(lua_State* L)
    {
        Binding* b = static_cast<Binding*>(lua_touserdata(L, lua_upvalueindex(1)));
        return LuaGuard::Call(L, b->name.c_str(), [&] { return b->Call(L); });
    }
    void PushClosure(lua_State* L)
    {
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, entry, 1);
    }

    template <class B> static int Entry(lua_State* L)
    {
        B* b = static_cast<B*>(lua_touserdata(L, lua_upvalueindex(1)));
        return LuaGuard::Call(L, b->name.c_str(), [&] { return b->B::Call(L); });
    }
};

namespace Detail
{
template <class T> constexpr bool kIsObjectType = std::is_class_v<T>&& Stack<T>::kObject;
template <class T> struct IsOut : std::false_type
{
};
template <class T> struct IsOut<Out<T>> : std::true_type
{
};
template <class T> struct IsOptional : std::false_type
{
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{
};

// How one parameter is filled from the Lua stack.
template <class A, class Enable = void> struct Arg
{
    using V = std::decay_t<A>;
    static constexpr int kConsumes = 1;
    static constexpr bool kOptional = IsOptional<V>::value;
    using Holder = V;
    static Holder Make(lua_State* L, int index) { return Stack<V>::Get(L, index); }
    static A Pass(Holder& h)
    {
        if constexpr (std::is_rvalue_reference_v<A> || !std::is_reference_v<A>)
            return std::move(h);
        else
            return h;
    }
    static int Score(lua_State* L, int index) { return Stack<V>::Score(L, index); }
    static int PushBack(lua_State*, Holder&) { return 0; }
};

template <> struct Arg<lua_State*>
{
    static constexpr int kConsumes = 0;
    static constexpr bool kOptional = false;
    using Holder = lua_State*;
    static Holder Make(lua_State* L, int) { return L; }
    static lua_State* Pass(Holder h) { return h; }
    static int Score(lua_State*, int) { return 0; }
    static int PushBack(lua_State*, Holder&) { return 0; }
};

template <class T> struct Arg<Out<T>&>
{
    static constexpr int kConsumes = 0;
    static constexpr bool kOptional = false;
    using Holder = Out<T>;
    static Holder Make(lua_State*, int) { return {}; }
    static Out<T>& Pass(Holder& h) { return h; }
    static int Score(lua_State*, int) { return 0; }
    static int PushBack(lua_State* L, Holder& h)
    {
        Stack<T>::Push(L, h.value);
        return 1;
    }
};

// Host objects by reference: never nil.
template <class A>
struct Arg<A, std::enable_if_t<std::is_lvalue_reference_v<A> && kIsObjectType<std::remove_cvref_t<A>> &&
                               !IsOut<std::remove_cvref_t<A>>::value>>
{
    using T = std::remove_cvref_t<A>;
    static constexpr int kConsumes = 1;
    static constexpr bool kOptional = false;
    using Holder = T*;
    static Holder Make(lua_State* L, int index) { return ToObject<T>(L, index, false); }
    static A Pass(Holder h) { return *h; }
    static int Score(lua_State* L, int index) { return ScoreObject<T>(L, index, false); }
    static int PushBack(lua_State*, Holder&) { return 0; }
};

// Ref parameters: non-const references to values.
template <class A>
struct Arg<A, std::enable_if_t<std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>> &&
                               !kIsObjectType<std::remove_cvref_t<A>> && !IsOut<std::remove_cvref_t<A>>::value>>
{
    using T = std::remove_cvref_t<A>;
    static constexpr int kConsumes = 1;
    static constexpr bool kOptional = false;
    using Holder = T;
    static Holder Make(lua_State* L, int index) { return Stack<T>::Get(L, index); }
    static T& Pass(Holder& h) { return h; }
    static int Score(lua_State* L, int index) { return Stack<T>::Score(L, index); }
    static int PushBack(lua_State* L, Holder& h)
    {
        Stack<T>::Push(L, h);
        return 1;
    }
};

template <class... A> struct ArgLayout
{
    static constexpr std::array<int, sizeof...(A) + 1> Offsets()
    {
        std::array<int, sizeof...(A) + 1> out{};
        int consumes[] = {Arg<A>::kConsumes..., 0};
        for (size_t i = 0; i < sizeof...(A); ++i)
            out[i + 1] = out[i] + consumes[i];
        return out;
    }
    static constexpr auto kOffsets = Offsets();
    static constexpr int kMax = kOffsets[sizeof...(A)];
    static constexpr int MinArgs()
    {
        bool consumesArr[] = {(Arg<A>::kConsumes > 0)..., false};
        bool optional[] = {Arg<A>::kOptional..., false};
        int min = kMax;
        // Trailing optional parameters may be left out.
        for (int i = int(sizeof...(A)) - 1; i >= 0; --i)
        {
            if (!consumesArr[i])
                continue;
            if (!optional[i])
                break;
            --min;
        }
        return min;
    }
    static constexpr int kMin = MinArgs();
};

template <class R> int PushResult(lua_State* L, R&& r)
{
    using V = std::decay_t<R>;
    if constexpr (
        requires { std::tuple_size<V>::value; } && !requires { typename V::value_type; })
    {
        return std::apply(
            [&](auto&&... items) { return (0 + ... + (Stack<std::decay_t<decltype(items)>>::Push(L, items), 1)); },
            std::forward<R>(r));
    }
    else if constexpr (std::is_lvalue_reference_v<R> && kIsObjectType<V>)
    {
        Stack<std::remove_reference_t<R>*>::Push(L, &r); // the object itself, not a copy
        return 1;
    }
    else
    {
        Stack<V>::Push(L, std::forward<R>(r));
        return 1;
    }
}

template <class F, class R, class... A, size_t... I>
int InvokeImpl([[maybe_unused]] lua_State* L, F& f, [[maybe_unused]] int first, std::index_sequence<I...>)
{
    using Layout = ArgLayout<A...>;
    std::tuple<typename Arg<A>::Holder...> holders{Arg<A>::Make(L, first + Layout::kOffsets[I])...};
    int n = 0;
    if constexpr (std::is_void_v<R>)
        std::invoke(f, Arg<A>::Pass(std::get<I>(holders))...);
    else
        n = PushResult(L, std::invoke(f, Arg<A>::Pass(std::get<I>(holders))...));
    ((n += Arg<A>::PushBack(L, std::get<I>(holders))), ...);
    return n;
}

template <class F, class R, class... A> int InvokeWith(lua_State* L, F& f, int first)
{
    return InvokeImpl<F, R, A...>(L, f, first, std::index_sequence_for<A...>{});
}

template <class... A, size_t... I> int ScoreImpl([[maybe_unused]] lua_State* L, int nargs, std::index_sequence<I...>)
{
    using Layout = ArgLayout<A...>;
    if (nargs < Layout::kMin || nargs > Layout::kMax)
        return -1;
    int total = 0;
    bool ok = true;
    [[maybe_unused]] auto one = [&](int consumes, int index, int score) {
        if (!ok || consumes == 0 || index > nargs)
            return;
        if (score == 0)
            ok = false;
        total += score;
    };
    (one(Arg<A>::kConsumes, 1 + Layout::kOffsets[I],
         Arg<A>::kConsumes && 1 + Layout::kOffsets[I] <= nargs ? Arg<A>::Score(L, 1 + Layout::kOffsets[I]) : 0),
     ...);
    return ok ? total : -1;
}

// Signature of anything callable.
template <class F> struct Signature : Signature<decltype(&F::operator())>
{
};
template <class R, class... A> struct Signature<R (*)(A...)>
{
    using Return = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A> struct Signature<R(A...)> : Signature<R (*)(A...)>
{
};
template <class C, class R, class... A> struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)>
{
};
template <class C, class R, class... A> struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)>
{
};
template <class C, class R, class... A> struct Signature<R (C::*)(A...) const noexcept> : Signature<R (*)(A...)>
{
};
template <class C, class R, class... A> struct Signature<R (C::*)(A...) noexcept> : Signature<R (*)(A...)>
{
};
template <class R, class... A> struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)>
{
};

template <class F, class R, class Args> class FunctionBinding;
template <class F, class R, class... A> class FunctionBinding<F, R, std::tuple<A...>> final : public Binding
{
public:
    explicit FunctionBinding(F f) : m_F(std::move(f)) {}
    int Call(lua_State* L) override { return InvokeWith<F, R, A...>(L, m_F, 1); }
    int Score(lua_State* L, int nargs) const override
    {
        return ScoreImpl<A...>(L, nargs, std::index_sequence_for<A...>{});
    }

private:
    F m_F;
};

// A member function as a callable whose first parameter is the object.
template <class T, class M> auto MemberCallable(M method)
{
    using S = Signature<M>;
    return [method]<class... A>(std::tuple<A...>*) {
        if constexpr (requires(const T& t) { (t.*method)(std::declval<A>()...); })
            return [method](const T& self, A... a) ->
                   typename S::Return { return (self.*method)(std::forward<A>(a)...); };
        else
            return [method](T& self, A... a) -> typename S::Return { return (self.*method)(std::forward<A>(a)...); };
    }(static_cast<typename S::Args*>(nullptr));
}

template <class F> std::unique_ptr<Binding> MakeBinding(F f)
{
    using S = Signature<std::decay_t<F>>;
    using B = FunctionBinding<std::decay_t<F>, typename S::Return, typename S::Args>;
    auto binding = std::make_unique<B>(std::move(f));
    binding->entry = &Binding::Entry<B>;
    return binding;
}
} // namespace Detail

// Several bindings under one name.
class OverloadBinding final : public Binding
{
public:
    std::vector<Binding*> candidates;
    int Call(lua_State* L) override;
    int Score(lua_State* L, int nargs) const override;
};

// A raw lua_CFunction registered as is.
class RawBinding final : public Binding
{
public:
    explicit RawBinding(lua_CFunction f) : m_F(f) {}
    int Call(lua_State* L) override { return m_F(L); }
    int Score(lua_State*, int) const override { return 0; }

private:
    lua_CFunction m_F;
};

} // namespace LuaBind
