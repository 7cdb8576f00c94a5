#pragma once
// How scripts hold tween handles. Handles are pooled and reused, so a script that kept one after
// its tween died must not reach the next tween bound to it: the userdata a script holds is a
// ScriptTween, the handle together with the generation of the binding it was given for. Every
// call checks both and refuses a handle whose tween is gone with a clear script error.
//
// Include this header in every Lua registration file that passes Tween, Tweener or Sequence
// handles: it teaches the binding layer to push std::shared_ptr<Tween/Tweener/Sequence> as
// ScriptTween userdata (the same userdata for the same binding while a script holds it) and to
// read them back checked. Also TargetOrId, the "target object or tween id" argument.

#include "orvia/runtime/Sequence.h"
#include "orvia/runtime/Tweener.h"
#include "platform/lua/LuaStack.h"

#include <memory>

namespace Orvia::Tweening
{

class ScriptTween
{
public:
    static constexpr const char* kClassName = "Orvia.Tweening.Tween";

    ScriptTween(TweenPtr handle, uint32_t generation) : m_Handle(std::move(handle)), m_Generation(generation) {}
    virtual ~ScriptTween() = default;

    // The handle, when it is still bound to the tween this userdata was made for.
    Tween* Live() const
    {
        return m_Handle->IsBound() && m_Handle->Generation() == m_Generation ? m_Handle.get() : nullptr;
    }
    const TweenPtr& Handle() const { return m_Handle; }

    // The script userdata of a handle's current binding (nil for null).
    static void Push(lua_State* L, const TweenPtr& handle);
    // The live handle at `index`; a clear error for nil, a stale handle or another value.
    static TweenPtr Get(lua_State* L, int index, const void* classKey, const char* className);
    static int Score(lua_State* L, int index, const void* classKey);

private:
    TweenPtr m_Handle;
    uint32_t m_Generation;
};

class ScriptTweener : public ScriptTween
{
public:
    static constexpr const char* kClassName = "Orvia.Tweening.Tweener";
    using ScriptTween::ScriptTween;
};

class ScriptSequence : public ScriptTween
{
public:
    static constexpr const char* kClassName = "Orvia.Tweening.Sequence";
    using ScriptTween::ScriptTween;
};

// A target object or a tween id from a script: an engine object (its identity), a number or a
// string. Nil and other values are refused. A destroyed object matches nothing.
struct TargetOrId
{
    TweenEngine::TweenId id;
    bool destroyed = false;
};

} // namespace Orvia::Tweening

namespace LuaBind
{

template <class H, class S> struct ScriptTweenStack : BuiltinStack
{
    static void Push(lua_State* L, const std::shared_ptr<H>& handle) { Orvia::Tweening::ScriptTween::Push(L, handle); }
    static std::shared_ptr<H> Get(lua_State* L, int index)
    {
        return std::static_pointer_cast<H>(Orvia::Tweening::ScriptTween::Get(L, index, TypeKey<S>(), S::kClassName));
    }
    static int Score(lua_State* L, int index) { return Orvia::Tweening::ScriptTween::Score(L, index, TypeKey<S>()); }
};

template <>
struct Stack<std::shared_ptr<Orvia::Tweening::Tween>>
    : ScriptTweenStack<Orvia::Tweening::Tween, Orvia::Tweening::ScriptTween>
{
};
template <>
struct Stack<std::shared_ptr<Orvia::Tweening::Tweener>>
    : ScriptTweenStack<Orvia::Tweening::Tweener, Orvia::Tweening::ScriptTweener>
{
};
template <>
struct Stack<std::shared_ptr<Orvia::Tweening::Sequence>>
    : ScriptTweenStack<Orvia::Tweening::Sequence, Orvia::Tweening::ScriptSequence>
{
};

template <> struct Stack<Orvia::Tweening::TargetOrId> : BuiltinStack
{
    static Orvia::Tweening::TargetOrId Get(lua_State* L, int index);
    static int Score(lua_State* L, int index);
};

} // namespace LuaBind
