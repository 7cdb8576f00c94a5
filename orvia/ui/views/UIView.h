#pragma once
// One screen or dialog. The view root drives a view through the static Internal* hooks; a view
// class says where its template is and reacts in the virtual hooks. Views are not components:
// the root holds them (shared), and their scene object is made from the template when the view
// is first opened. UIScriptableView forwards every hook to a Lua table.
//
// A view class is named by its UIView::Class (a name and a maker); UIView::ClassOf<T>() gives
// the one of a native class T. The root tells views apart by exactly that class.

#include "orvia/core/Scheduler.h"
#include "orvia/ui/views/UIContext.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaValue.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

namespace Engine
{
class ObjectTemplate;
class Transform;
}

namespace Orvia
{

class UIViewRoot;
class UIViewSettings;
class UIViewStack;
class UIComponentCollection;

class UIView : public std::enable_shared_from_this<UIView>
{
public:
    struct Class
    {
        std::string name;
        std::function<std::shared_ptr<UIView>()> make;
    };
    template <class T> static const Class& ClassOf()
    {
        static const Class s_Class{T::kClassName, [] { return std::shared_ptr<UIView>(std::make_shared<T>()); }};
        return s_Class;
    }

    virtual ~UIView();

    // The class this view was made as.
    virtual const Class& GetClass() const = 0;

    // Properties the root reads.
    UIViewRoot* root() const;
    void SetRoot(UIViewRoot* r) { m_Root = r; }
    const UIContext::Ptr& context() const { return m_Context; }
    Engine::SceneObject* sceneObject() const { return m_SceneObject.Get(); }
    Engine::Transform* transform() const;
    UIViewSettings* setting() const;
    // The view's scheduler group, made on first use; its tasks end when the view closes.
    const std::shared_ptr<Scheduler::Proxy>& scheduler();
    bool HasScheduler() const { return m_Scheduler != nullptr; }

    virtual std::string templatePath() const = 0;
    virtual bool GetBlockBackButton() const { return m_BlockBackButton; }
    virtual void SetBlockBackButton(bool block) { m_BlockBackButton = block; }

    // Hooks; the base does nothing.
    virtual void OnBackButtonPressed() {}
    virtual void OnLocalized() {}
    virtual void OnCreated() {}
    virtual void OnOpened() {}
    virtual void OnFocusChanged(bool focus) { (void)focus; }
    virtual void OnClosed() {}
    virtual void OnDestroyed() {}
    virtual void OnButtonClick(Engine::Component* component) { (void)component; }
    virtual void OnTextLink(Engine::Component* component, const std::string& value) { (void)component, (void)value; }
    virtual void OnValueChanged(Engine::Component* component, int32_t value) { (void)component, (void)value; }
    virtual void OnValueChanged(Engine::Component* component, float value) { (void)component, (void)value; }
    virtual void OnValueChanged(Engine::Component* component, bool value) { (void)component, (void)value; }
    virtual void OnValueChanged(Engine::Component* component, const std::string& value)
    {
        (void)component, (void)value;
    }
    virtual void OnTableViewCellInit(Engine::Component* tableView, Engine::Component* cell,
                                     const LuaBind::LuaValue& data)
    {
        (void)tableView, (void)cell, (void)data;
    }
    virtual void OnTableViewSelected(Engine::Component* tableView, const LuaBind::LuaValue& data)
    {
        (void)tableView, (void)data;
    }
    virtual void OnTableViewCellClick(Engine::Component* tableView, Engine::Component* cell,
                                      Engine::SceneObject* target, const LuaBind::LuaValue& data)
    {
        (void)tableView, (void)cell, (void)target, (void)data;
    }
    virtual void OnScrollViewCellUpdate(Engine::Component* scrollView, Engine::Component* cell, int32_t categoryIndex,
                                        int32_t dataIndex)
    {
        (void)scrollView, (void)cell, (void)categoryIndex, (void)dataIndex;
    }
    virtual void OnScrollViewCellClick(Engine::Component* scrollView, Engine::Component* cell,
                                       Engine::SceneObject* target, int32_t categoryIndex, int32_t dataIndex)
    {
        (void)scrollView, (void)cell, (void)target, (void)categoryIndex, (void)dataIndex;
    }
    virtual void OnBeforeViewStackValueChanged(UIViewStack* viewStack) { (void)viewStack; }

    // What the root calls.
    static void InternalCreated(UIView& view, Engine::ObjectTemplate& templ, Engine::Transform* parent, bool world);
    static void InternalOpened(UIView& view, UIContext::Ptr context);
    static void InternalFocusChanged(UIView& view, bool active);
    static void InternalClosed(UIView& view);
    static void InternalDestroyed(UIView& view);
    static void InternalBackButtonPressed(UIView& view);

    // The collection on the component's object (std::runtime_error when there is none); with
    // bindEvents its controls' events reach this view. A control is wired to a view once, so
    // fetching the collection again adds no second handler.
    UIComponentCollection* GetComponents(Engine::Component* component, bool bindEvents);

    // Wiring of control kinds that live in libraries built on this one (table, list and grid
    // views): tried in the order registered, after the kinds known here.
    using EventBinder = std::function<void(const std::shared_ptr<UIView>& view, Engine::Component& control)>;
    static void RegisterEventBinder(const Engine::Type& type, EventBinder binder);

protected:
    UIView() = default;

private:
    void BindEvents(UIComponentCollection& collection);
    void Localized() { OnLocalized(); }

    Engine::Ref<UIViewRoot> m_Root;
    UIContext::Ptr m_Context;
    Engine::Ref<Engine::SceneObject> m_SceneObject;
    mutable Engine::Ref<UIViewSettings> m_Setting;
    std::shared_ptr<Scheduler::Proxy> m_Scheduler;
    bool m_BlockBackButton = false;
    Engine::Action m_LocalizedListener;
    std::unordered_set<Engine::Ref<Engine::Component>> m_Bound;
};

} // namespace Orvia
