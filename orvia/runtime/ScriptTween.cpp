/*
 * Converts tween handles and tween ids between C++ and Lua. On the way out, Push wraps a handle in
 * a view that remembers the binding's generation, and reuses that view while a script still holds
 * it. On the way in, Score rates an argument for overload choice and Get then reads it, throwing
 * for a wrong type or a dead tween. Score accepts some values that Get refuses, so that the script
 * sees a precise message.
 */
#include "orvia/runtime/ScriptTween.h"

#include "platform/engine/Object.h"

#include <stdexcept>
#include <string>

namespace Orvia::Tweening
{

namespace
{
// The view's class must mirror the handle's real class, because Get later checks the class of the
// userdata. The plain view is the fallback and so comes last.
std::shared_ptr<ScriptTween> MakeView(const TweenPtr& handle)
{
    uint32_t generation = handle->Generation();
    if (dynamic_cast<Tweener*>(handle.get()))
        return std::make_shared<ScriptTweener>(handle, generation);
    if (dynamic_cast<Sequence*>(handle.get()))
        return std::make_shared<ScriptSequence>(handle, generation);
    return std::make_shared<ScriptTween>(handle, generation);
}

// The cast is unchecked, so the caller must have established that the view really is a V.
template <class V> void PushAs(lua_State* L, const std::shared_ptr<ScriptTween>& view)
{
    LuaBind::Detail::PushShared(L, std::static_pointer_cast<V>(view));
}
} // namespace

void ScriptTween::Push(lua_State* L, const TweenPtr& handle)
{
    if (!handle)
    {
        lua_pushnil(L);
        return;
    }
    // A handle whose tween is gone has nothing to offer a script: nil, as for an empty reference.
    if (!handle->IsBound())
    {
        lua_pushnil(L);
        return;
    }
    // The handle refers to its view only weakly. The view owns the handle, so a strong reference
    // back would form a cycle and neither would be freed.
    std::shared_ptr<ScriptTween> view = std::static_pointer_cast<ScriptTween>(handle->m_ScriptView.lock());
    // A view from an earlier binding is not updated but replaced. If a script still holds one made
    // for generation 4 and the handle is now at 5, the old one stays dead and a new one is pushed.
    if (!view || view->m_Generation != handle->Generation())
    {
        view = MakeView(handle);
        handle->m_ScriptView = view;
    }
    if (dynamic_cast<ScriptTweener*>(view.get()))
        PushAs<ScriptTweener>(L, view);
    else if (dynamic_cast<ScriptSequence*>(view.get()))
        PushAs<ScriptSequence>(L, view);
    else
        PushAs<ScriptTween>(L, view);
}

TweenPtr ScriptTween::Get(lua_State* L, int index, const void* classKey, const char* className)
{
    LuaBind::ObjectBox* box = LuaBind::ObjectBox::From(L, index);
    if (!box || box->kind != LuaBind::ObjectKind::Shared || !box->cls->IsA(classKey))
        LuaBind::Detail::ThrowExpected(L, index, className);
    // The class check has passed, so what is left to refuse is a view whose binding has ended or
    // been replaced.
    auto* view = static_cast<ScriptTween*>(box->As(LuaBind::TypeKey<ScriptTween>()));
    if (!view || !view->Live())
        throw std::logic_error(std::string("attempt to use a dead ") + box->cls->name +
                               ": its tween has been killed (drop a handle once its tween has died)");
    return view->m_Handle;
}

// Liveness plays no part in the score: a dead handle still selects its overload, and Get then
// reports it as dead.
int ScriptTween::Score(lua_State* L, int index, const void* classKey)
{
    if (lua_isnoneornil(L, index))
        return 1; // chosen, then refused with a message that names the class
    LuaBind::ObjectBox* box = LuaBind::ObjectBox::From(L, index);
    return box && box->kind == LuaBind::ObjectKind::Shared && box->cls->IsA(classKey) ? 2 : 0;
}

} // namespace Orvia::Tweening

namespace LuaBind
{

Orvia::Tweening::TargetOrId Stack<Orvia::Tweening::TargetOrId>::Get(lua_State* L, int index)
{
    Orvia::Tweening::TargetOrId out;
    // Testing the actual Lua type keeps the string "10" a string id; Lua's own conversions would
    // also accept it as a number.
    switch (lua_type(L, index))
    {
    case LUA_TNUMBER:
        // Integers keep their full 64 bits. Through a double, 9007199254740993 would become
        // 9007199254740992 and name another id.
        if (lua_isinteger(L, index))
            out.id = TweenEngine::TweenId(static_cast<int64_t>(lua_tointeger(L, index)));
        else
            out.id = TweenEngine::TweenId(static_cast<double>(lua_tonumber(L, index)));
        if (out.id.IsEmpty())
            throw LuaArgumentError(index, "a tween id must not be NaN");
        return out;
    case LUA_TSTRING:
    {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        // The explicit length keeps zero bytes inside the string.
        out.id = TweenEngine::TweenId(std::string(s, n));
        return out;
    }
    default:
        break;
    }
    ObjectBox* box = ObjectBox::From(L, index);
    if (!box || box->kind != ObjectKind::Engine)
        Detail::ThrowExpected(L, index, "target object or tween id (number or string)");
    const Engine::Object* object = box->EngineObject();
    // For a destroyed object the id stays at its default, so callers have to look at the flag
    // before they use the id.
    if (!object)
        out.destroyed = true;
    else
        out.id = TweenEngine::TweenId(static_cast<const void*>(object));
    return out;
}

int Stack<Orvia::Tweening::TargetOrId>::Score(lua_State* L, int index)
{
    int t = lua_type(L, index);
    if (t == LUA_TNUMBER || t == LUA_TSTRING)
        return 2;
    if (t == LUA_TNIL || t == LUA_TNONE)
        return 1; // chosen, then refused with a message
    ObjectBox* box = ObjectBox::From(L, index);
    return box && box->kind == ObjectKind::Engine ? 2 : 0;
}

} // namespace LuaBind
