// Script names "Orvia.UIView" (root, context, sceneObject, transform, setting, scheduler,
// blockBackButton, templatePath, GetComponents(component, bindEvents)) and
// "Orvia.UIScriptableView" (class, this, ident, and the static
// UIScriptableView.GetComponents(first, count [, view])).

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
        // The argument count decides the reading: (view, n) has the view at 1, (component, n) has
        // none, and (component, n, view) has it at 3. With three arguments the first is read as a
        // component without this test.
        if (nargs != 3 && !IsComponent(L, 1))
            viewIndex = 1;
        else
        {
            component = LuaBind::Stack<Engine::Component*>::Get(L, 1);
            if (nargs == 3)
                viewIndex = 3;
        }
        lua_Integer count = LuaBind::Stack<lua_Integer>::Get(L, 2);
        std::shared_ptr<UIScriptableView> view;
        if (viewIndex && lua_istable(L, viewIndex))
        {
            // OnCreated wrote __VIEW__ on the instance, which leads back to the view. A table
            // without that key leaves view empty, as nil does, and the component's own collection
            // is used.
            lua_getfield(L, viewIndex, "__VIEW__");
            if (!lua_isnil(L, -1))
                view = LuaBind::Stack<std::shared_ptr<UIScriptableView>>::Get(L, -1);
            lua_pop(L, 1);
        }
        else if (viewIndex && !lua_isnil(L, viewIndex))
            throw LuaBind::LuaArgumentError(viewIndex, "a view instance table expected");
        // Pushed before the count is tested: with 0 or less the call returns just true and binds
        // no events.
        lua_pushboolean(L, 1);
        if (count <= 0)
            return 1;
        UIComponentCollection* collection = nullptr;
        // A null component falls back to the view's transform. Events are bound for the whole
        // collection, not only for the first count entries.
        if (view)
            collection = view->GetComponents(component ? component : static_cast<Engine::Component*>(view->transform()), true);
        else
        {
            if (!component)
                throw std::runtime_error("GetComponents: no component and no view");
            collection = component->GetComponent<UIComponentCollection>();
            if (!collection)
                throw std::runtime_error("GetComponents: " + component->GetName() + " has no UIComponentCollection");
        }
        // Asking for 4 entries of 3 throws instead of returning a shorter table.
        if (count > collection->Count())
            throw std::runtime_error("GetComponents: " + std::to_string(count) + " entries asked, the collection has " +
                                     std::to_string(collection->Count()));
        lua_createtable(L, int(count), 0);
        for (lua_Integer i = 1; i <= count; ++i)
        {
            // The collection counts from 0 and Lua from 1: with count 3, Get(0) to Get(2) go to
            // keys 1 to 3. The entry just pushed is on top, so the table is at -2.
            LuaBind::Stack<Engine::Component*>::Push(L, collection->Get(int(i - 1)));
            lua_rawseti(L, -2, i);
        }
        return 2;
    });
}

LUABIND_REGISTER(RegisterUIScriptableView)
{
    // These go through virtual functions, so on a scripted view blockBackButton reads and writes
    // the script instance's field and templatePath comes from the class table.
    r.Class<UIView>("Orvia.UIView")
        .Property("root", &UIView::root)
        .Property("context", [](const UIView& v) { return v.context(); })
        .Property("sceneObject", &UIView::sceneObject)
        .Property("transform", &UIView::transform)
        .Property("setting", &UIView::setting)
        .Property("scheduler", [](UIView& v) { return v.scheduler(); })
        .Property("blockBackButton", [](const UIView& v) { return v.GetBlockBackButton(); },
                  [](UIView& v, bool block) { v.SetBlockBackButton(block); })
        .Property("templatePath", [](const UIView& v) { return v.templatePath(); })
        .Method("GetComponents", [](UIView& v, Engine::Component* component, bool bindEvents) {
            return v.GetComponents(component, bindEvents);
        });
    // The static GetComponents is registered raw because it reads its varying arguments from the
    // stack itself and returns one or two values.
    r.Class<UIScriptableView>("Orvia.UIScriptableView")
        .Base<UIView>()
        .Property("class", [](const UIScriptableView& v) { return v.GetScriptClass(); })
        .Property("this", [](const UIScriptableView& v) { return v.GetThis(); })
        .Property("ident", [](const UIScriptableView& v) { return v.ident(); })
        .RawStatic("GetComponents", &GetComponents);
}

} // namespace
} // namespace Orvia
