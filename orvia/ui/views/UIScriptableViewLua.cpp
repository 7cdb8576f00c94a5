// Script names "Orvia.UIView" (root, context, sceneObject, transform, setting, scheduler,
// blockBackButton, templatePath, GetComponents(component, bindEvents)) and
// "Orvia.UIScriptableView" (class, this, ident, and the statics
// UIScriptableView.GetComponents(first [, count] [, view]) and Define(name, templatePath [, class])).

#include "orvia/ui/views/UIComponentCollection.h"
#include "orvia/ui/views/UIScriptableView.h"
#include "orvia/ui/views/UIViewRoot.h"
#include "orvia/ui/views/UIViewSettings.h"
#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaObject.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// Tells a component from a view instance as the first argument; nil is ruled out explicitly,
// whatever its score.
bool IsComponent(lua_State* L, int index)
{
    return LuaBind::Stack<Engine::Component*>::Score(L, index) >= 2 && !lua_isnil(L, index);
}

// (first, count [, view]): true, or true and the first `count` entries of the collection. With
// a view, the collection is the view's (its transform's unless a component is given) and its
// events are wired to the view; without one, the component's own collection, unwired.
int GetComponents(lua_State* L)
{
    return LuaBind::LuaGuard::Call(L, "Orvia.UIScriptableView.GetComponents", [L]() -> int {
        int nargs = lua_gettop(L);
        Engine::Component* component = nullptr;
        int viewIndex = 0;
        if (nargs != 3 && !IsComponent(L, 1))
            viewIndex = 1;
        else
        {
            component = LuaBind::Stack<Engine::Component*>::Get(L, 1);
            if (nargs == 3)
                viewIndex = 3;
        }
        // No count: every entry.
        bool all = lua_isnoneornil(L, 2);
        lua_Integer count = all ? 0 : LuaBind::Stack<lua_Integer>::Get(L, 2);
        std::shared_ptr<UIScriptableView> view;
        if (viewIndex && lua_istable(L, viewIndex))
        {
            lua_getfield(L, viewIndex, "__VIEW__");
            if (!lua_isnil(L, -1))
                view = LuaBind::Stack<std::shared_ptr<UIScriptableView>>::Get(L, -1);
            lua_pop(L, 1);
        }
        else if (viewIndex && !lua_isnil(L, viewIndex))
            throw LuaBind::LuaArgumentError(viewIndex, "a view instance table expected");
        lua_pushboolean(L, 1);
        if (count <= 0 && !all)
            return 1;
        UIComponentCollection* collection = nullptr;
        if (view)
            collection =
                view->GetComponents(component ? component : static_cast<Engine::Component*>(view->transform()), true);
        else
        {
            if (!component)
                throw std::runtime_error("GetComponents: no component and no view");
            collection = component->GetComponent<UIComponentCollection>();
            if (!collection)
                throw std::runtime_error("GetComponents: " + component->GetName() + " has no UIComponentCollection");
        }
        if (all)
            count = collection->Count();
        if (count > collection->Count())
            throw std::runtime_error("GetComponents: " + std::to_string(count) + " entries asked, the collection has " +
                                     std::to_string(collection->Count()));
        lua_createtable(L, int(count), int(count));
        for (lua_Integer i = 1; i <= count; ++i)
        {
            Engine::Component* entry = collection->Get(int(i - 1));
            LuaBind::Stack<Engine::Component*>::Push(L, entry);
            lua_rawseti(L, -2, i);
            // Also under its object's name; the first entry of a name keeps it.
            if (!entry)
                continue;
            const std::string& name = entry->GetName();
            lua_pushlstring(L, name.data(), name.size());
            if (lua_rawget(L, -2) == LUA_TNIL)
            {
                lua_pop(L, 1);
                lua_pushlstring(L, name.data(), name.size());
                LuaBind::Stack<Engine::Component*>::Push(L, entry);
                lua_rawset(L, -3);
            }
            else
            {
                lua_pop(L, 1);
            }
        }
        return 2;
    });
}

// A view's instance: a new table whose metatable is the class.
int NewInstance(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_createtable(L, 0, 8);
    lua_pushvalue(L, 1);
    lua_setfield(L, -2, "class");
    lua_pushvalue(L, 1);
    lua_setmetatable(L, -2);
    return 1;
}

// Define(name, templatePath [, class]): a view class ready for the root, its hooks to be added
// as methods. The class table may be given (its fields are kept).
int Define(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    if (lua_isnoneornil(L, 3))
    {
        lua_settop(L, 2);
        lua_newtable(L);
    }
    else
    {
        luaL_checktype(L, 3, LUA_TTABLE);
        lua_settop(L, 3);
    }
    lua_pushvalue(L, 1);
    lua_setfield(L, 3, "name");
    lua_pushvalue(L, 2);
    lua_setfield(L, 3, "templatePath");
    lua_pushvalue(L, 3);
    lua_setfield(L, 3, "__index");
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &NewInstance);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, 3);
    return 1;
}

LUABIND_REGISTER(RegisterUIScriptableView)
{
    r.Class<UIView>("Orvia.UIView")
        .Property("root", &UIView::root)
        .Property("context", [](const UIView& v) { return v.context(); })
        .Property("sceneObject", &UIView::sceneObject)
        .Property("transform", &UIView::transform)
        .Property("setting", &UIView::setting)
        .Property("scheduler", [](UIView& v) { return v.scheduler(); })
        .Property(
            "blockBackButton", [](const UIView& v) { return v.GetBlockBackButton(); },
            [](UIView& v, bool block) { v.SetBlockBackButton(block); })
        .Property("templatePath", [](const UIView& v) { return v.templatePath(); })
        .Method("GetComponents", [](UIView& v, Engine::Component* component, bool bindEvents) {
            return v.GetComponents(component, bindEvents);
        });
    r.Class<UIScriptableView>("Orvia.UIScriptableView")
        .Base<UIView>()
        .Property("class", [](const UIScriptableView& v) { return v.GetScriptClass(); })
        .Property("this", [](const UIScriptableView& v) { return v.GetThis(); })
        .Property("ident", [](const UIScriptableView& v) { return v.ident(); })
        .RawStatic("GetComponents", &GetComponents)
        .RawStatic("Define", &Define);
}

} // namespace
} // namespace Orvia
