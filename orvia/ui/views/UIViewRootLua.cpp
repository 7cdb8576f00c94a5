// Script name "Orvia.UIViewRoot": the open and close operations in their script forms (a view is
// a Lua class table or one of its instance tables; results are instance tables), the queries,
// SetAdaptivePadding, and the nested tables InvisibleMode and Phase. After the fixed arguments
// every operation takes its optional ones by kind, in any of the documented combinations: a
// UIStyle, a UIContext, booleans (destroy, then checkState) and a callback function; nil stands
// for one left out.

#include "orvia/ui/views/UIViewRoot.h"
#include "platform/lua/LuaCallback.h"
#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{
using LuaBind::LuaValue;
using Root = UIViewRoot;

// Holds what a script passed after the fixed arguments, one slot per kind, so style, context and
// callback may come in any order. An operation ignores a kind it has no use for, such as a style
// given to Close.
struct Optional
{
    std::optional<UIStyle> style;
    UIContext::Ptr context;
    // Booleans are told apart by their order alone: Close(view, true, false) gives {true, false},
    // read as destroy = true and checkState = false.
    std::vector<bool> flags;
    Engine::Delegate<void(LuaValue)> callback;
    // A flag past the end of the list takes the default of the operation; Close uses false for
    // destroy and true for checkState, so a plain Close(view) still checks the push states.
    bool Flag(size_t i, bool fallback) const { return i < flags.size() ? flags[i] : fallback; }
    Root::ViewCallback ViewCallback() const
    {
        // Without a callback an empty function goes out, because the root tests the callback
        // before calling it; a wrapper around an empty delegate would pass that test.
        if (!callback)
            return {};
        // The wrapper owns a copy of the delegate, since the Optional dies when the Lua call
        // returns while an asynchronous open calls back later.
        auto cb = callback;
        return [cb](const std::shared_ptr<UIView>& view) { cb(Root::ScriptValue(view)); };
    }
    Engine::Action Action() const
    {
        if (!callback)
            return {};
        auto cb = callback;
        return [cb] { cb(LuaValue()); };
    }
};

// Walks the stack from index first to the top and sorts each value by its kind. A second style,
// context or callback replaces the first, while booleans add up. Any other value raises an
// argument error with its stack index, counting the root as 1.
Optional Parse(lua_State* L, int first, const char* name)
{
    Optional o;
    for (int i = first, top = lua_gettop(L); i <= top; ++i)
    {
        int type = lua_type(L, i);
        if (type == LUA_TNIL)
            continue;
        if (type == LUA_TBOOLEAN)
            o.flags.push_back(lua_toboolean(L, i) != 0);
        else if (type == LUA_TFUNCTION)
            o.callback = LuaBind::Stack<Engine::Delegate<void(LuaValue)>>::Get(L, i);
        else if (LuaBind::Stack<UIStyle>::Score(L, i) >= 2)
            o.style = LuaBind::Stack<UIStyle>::Get(L, i);
        else if (LuaBind::Stack<UIContext::Ptr>::Score(L, i) >= 2)
            o.context = LuaBind::Stack<UIContext::Ptr>::Get(L, i);
        else
            throw LuaBind::LuaArgumentError(i,
                                            std::string("a style, a context, a boolean or a function expected, got ") +
                                                luaL_typename(L, i) + " (" + name + ")");
    }
    return o;
}

Root& Self(lua_State* L) { return *LuaBind::Stack<Root*>::Get(L, 1); }
LuaValue Arg(lua_State* L, int i) { return LuaValue::FromStack(L, i); }
LuaBind::LuaTable ClassArg(lua_State* L, int i)
{
    if (!lua_istable(L, i))
        throw LuaBind::LuaArgumentError(i, std::string("a view class table expected, got ") + luaL_typename(L, i));
    return LuaBind::LuaTable(L, i);
}
int PushView(lua_State* L, const std::shared_ptr<UIView>& view)
{
    Root::ScriptValue(view).Push(L);
    return 1;
}

// Makes a Lua C function that runs body through the guard under its script name, such as
// "Orvia.UIViewRoot.Open". The body returns the number of results it pushed. Braces do not protect
// commas in a macro argument, so a comma outside parentheses, as in "int a, b;", would split the
// body and break the build.
#define ROOT_OP(Name, body)                                                                                            \
    int Name(lua_State* L) { return LuaBind::LuaGuard::Call(L, "Orvia.UIViewRoot." #Name, [L]() -> int body); }

// Index 1 is the root and the fixed views follow, so the optional arguments start at 3 here, at 4
// for operations on two views and at 2 for CloseAll. CloseAndBack and its async form take index 3
// as the view to return to only when it is a table; otherwise the optional ones start there.
ROOT_OP(Open, {
    Optional o = Parse(L, 3, "Open");
    return PushView(L, Self(L).OpenScript(ClassArg(L, 2), o.style, o.context));
})
ROOT_OP(OpenAsync, {
    Optional o = Parse(L, 3, "OpenAsync");
    Self(L).OpenAsyncScript(ClassArg(L, 2), o.style, o.context, o.ViewCallback());
    return 0;
})
ROOT_OP(Close, {
    Optional o = Parse(L, 3, "Close");
    Self(L).CloseScript(Arg(L, 2), o.Flag(0, false), o.Flag(1, true));
    return 0;
})
ROOT_OP(CloseAsync, {
    Optional o = Parse(L, 3, "CloseAsync");
    Self(L).CloseAsyncScript(Arg(L, 2), o.Flag(0, false), o.Flag(1, true), o.Action());
    return 0;
})
ROOT_OP(CloseAll, {
    Optional o = Parse(L, 2, "CloseAll");
    Self(L).CloseAll(o.Flag(0, false));
    return 0;
})
ROOT_OP(DestroyAll, {
    std::vector<LuaBind::LuaTable> kept;
    if (lua_istable(L, 2))
    {
        // The raw length ignores a length metamethod. Without a table, or with an empty one, kept
        // stays empty, which asks for every view to be destroyed.
        lua_Integer n = lua_Integer(lua_rawlen(L, 2));
        for (lua_Integer i = 1; i <= n; ++i)
        {
            lua_rawgeti(L, 2, i);
            // Entries that are not tables are passed over. The value is taken while it is on top
            // of the stack, and the pop below keeps the stack level through the loop.
            if (lua_istable(L, -1))
                kept.emplace_back(L, -1);
            lua_pop(L, 1);
        }
    }
    Self(L).DestroyAllScript(kept);
    return 0;
})
ROOT_OP(OpenAndClose, {
    Optional o = Parse(L, 4, "OpenAndClose");
    return PushView(L, Self(L).OpenAndClose(ClassArg(L, 2), Arg(L, 3), o.style, o.context, o.Flag(0, false)));
})
ROOT_OP(OpenAndCloseAsync, {
    Optional o = Parse(L, 4, "OpenAndCloseAsync");
    Self(L).OpenAndCloseAsync(ClassArg(L, 2), Arg(L, 3), o.style, o.context, o.Flag(0, false), o.ViewCallback());
    return 0;
})
ROOT_OP(OpenOrClose, {
    Optional o = Parse(L, 3, "OpenOrClose");
    Self(L).OpenOrClose(ClassArg(L, 2), o.style, o.context, o.Flag(0, false));
    return 0;
})
ROOT_OP(OpenOrCloseAsync, {
    Optional o = Parse(L, 3, "OpenOrCloseAsync");
    Self(L).OpenOrCloseAsync(ClassArg(L, 2), o.style, o.context, o.Flag(0, false));
    return 0;
})
ROOT_OP(OpenAndPush, {
    Optional o = Parse(L, 4, "OpenAndPush");
    return PushView(L, Self(L).OpenAndPush(ClassArg(L, 2), Arg(L, 3), o.style, o.context, o.Flag(0, false)));
})
ROOT_OP(OpenAndPushAsync, {
    Optional o = Parse(L, 4, "OpenAndPushAsync");
    Self(L).OpenAndPushAsync(ClassArg(L, 2), Arg(L, 3), o.style, o.context, o.Flag(0, false), o.ViewCallback());
    return 0;
})
ROOT_OP(CloseAndBack, {
    bool hasBack = lua_istable(L, 3);
    Optional o = Parse(L, hasBack ? 4 : 3, "CloseAndBack");
    return PushView(L, Self(L).CloseAndBackScript(Arg(L, 2), hasBack ? Arg(L, 3) : LuaValue(), o.Flag(0, false)));
})
ROOT_OP(CloseAndBackAsync, {
    bool hasBack = lua_istable(L, 3);
    Optional o = Parse(L, hasBack ? 4 : 3, "CloseAndBackAsync");
    Self(L).CloseAndBackAsyncScript(Arg(L, 2), hasBack ? Arg(L, 3) : LuaValue(), o.Flag(0, false), o.ViewCallback());
    return 0;
})
#undef ROOT_OP

LUABIND_REGISTER(RegisterUIViewRoot)
{
    // RawMethod entries read the Lua stack themselves, as their optional arguments vary in kind
    // and order; Method and Property entries have typed arguments. The Phase numbers repeat those
    // of Entity::Phase and must change with them.
    r.Class<Root>("Orvia.UIViewRoot")
        .Base<Engine::Component>()
        .Enum<int>("InvisibleMode", {{"SetActive", 0}, {"SetLayer", 1}})
        .Enum<int>("Phase", {{"Opening", 0}, {"Running", 1}, {"Closing", 2}})
        .RawMethod("Open", &Open)
        .RawMethod("OpenAsync", &OpenAsync)
        .RawMethod("Close", &Close)
        .RawMethod("CloseAsync", &CloseAsync)
        .RawMethod("CloseAll", &CloseAll)
        .RawMethod("DestroyAll", &DestroyAll)
        .RawMethod("OpenAndClose", &OpenAndClose)
        .RawMethod("OpenAndCloseAsync", &OpenAndCloseAsync)
        .RawMethod("OpenOrClose", &OpenOrClose)
        .RawMethod("OpenOrCloseAsync", &OpenOrCloseAsync)
        .RawMethod("OpenAndPush", &OpenAndPush)
        .RawMethod("OpenAndPushAsync", &OpenAndPushAsync)
        .RawMethod("CloseAndBack", &CloseAndBack)
        .RawMethod("CloseAndBackAsync", &CloseAndBackAsync)
        .Method("Exists",
                [](Root& root, LuaValue view, std::optional<bool> checkInvisible) {
                    return root.Exists(view, checkInvisible.value_or(false));
                })
        .Method("Get",
                [](Root& root, LuaValue view, std::optional<bool> checkInvisible) {
                    // Scripts get the instance table, so a native view found here reaches them as
                    // nil.
                    return Root::ScriptValue(root.Get(view, checkInvisible.value_or(false)));
                })
        .Method("GetTopView", [](Root& root) { return Root::ScriptValue(root.GetTopView()); })
        .Method("IsFocused", [](Root& root, LuaValue view) { return root.IsFocused(view); })
        .Method("IsOnTop", [](Root& root, LuaValue view) { return root.IsOnTop(view); })
        .Property("isSubViewRoot", &Root::IsSubViewRoot)
        .Property(
            "defaultMaskColor", [](const Root& root) { return root.m_DefaultMaskColor; },
            [](Root& root, Engine::Color c) { root.m_DefaultMaskColor = c; })
        .Property(
            "invisibleMode", [](const Root& root) { return int(root.m_InvisibleMode); },
            [](Root& root, int mode) {
                // Just 1 selects SetLayer; other numbers, 0 and 7 alike, give SetActive, so no
                // value outside the two modes is stored.
                root.m_InvisibleMode = mode == 1 ? UIInvisibleMode::SetLayer : UIInvisibleMode::SetActive;
            })
        .Property(
            "invisibleLayer", [](const Root& root) { return root.m_InvisibleLayer; },
            [](Root& root, int layer) { root.m_InvisibleLayer = layer; })
        .Static("SetAdaptivePadding", &Root::SetAdaptivePadding);
}

} // namespace
} // namespace Orvia
