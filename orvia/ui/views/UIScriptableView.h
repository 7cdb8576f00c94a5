#pragma once
// The view of the game: its behaviour lives in a Lua class table. The open operations put the
// class into ScriptClass right before the root makes the view; the view takes it and clears it.
// The class gives "name" (the view's name on its root) and "templatePath", and is callable:
// calling it makes the instance, which the view creates when its object is made and releases
// when it is destroyed. Every hook and every control event goes to the instance's function of
// the same name, called as a method. A script error inside one is logged with its traceback and
// the view and its root go on; every lifecycle and event function is optional (a missing one is
// not called), and a function whose name is close to a hook's without being one is warned
// about once.
//
// Keys the view writes on its instance: "root", "__VIEW__", "transform", "sceneObject",
// "context" (cleared on close) and "blockBackButton" (false on every opening; the script sets it
// to take over the back key). Script name "Orvia.UIScriptableView".

#include "orvia/ui/views/UIView.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"

#include <array>
#include <string>

namespace Orvia
{

class UIScriptableView : public UIView
{
public:
    static constexpr const char* kClassName = "UIScriptableView";

    // The class for the next instance; taken and cleared by the constructor.
    static inline LuaBind::LuaTable ScriptClass;

    // Throws std::runtime_error when ScriptClass is not a table with a "name".
    UIScriptableView();
    ~UIScriptableView() override;

    const Class& GetClass() const override { return ClassOf<UIScriptableView>(); }

    const LuaBind::LuaTable& GetScriptClass() const { return m_Class; }
    // The instance; empty before the object is made and after it is destroyed.
    const LuaBind::LuaTable& GetThis() const { return m_This; }
    const std::string& ident() const { return m_Ident; }

    std::string templatePath() const override;
    bool GetBlockBackButton() const override;
    // Writes the instance's field, which is what counts for a scripted view.
    void SetBlockBackButton(bool block) override;

    void OnBackButtonPressed() override;
    void OnLocalized() override;
    void OnCreated() override;
    void OnOpened() override;
    void OnFocusChanged(bool focus) override;
    void OnClosed() override;
    void OnDestroyed() override;
    void OnButtonClick(Engine::Component* component) override;
    void OnTextLink(Engine::Component* component, const std::string& value) override;
    void OnValueChanged(Engine::Component* component, int32_t value) override;
    void OnValueChanged(Engine::Component* component, float value) override;
    void OnValueChanged(Engine::Component* component, bool value) override;
    void OnValueChanged(Engine::Component* component, const std::string& value) override;
    void OnTableViewCellInit(Engine::Component* tableView, Engine::Component* cell,
                             const LuaBind::LuaValue& data) override;
    void OnTableViewSelected(Engine::Component* tableView, const LuaBind::LuaValue& data) override;
    void OnTableViewCellClick(Engine::Component* tableView, Engine::Component* cell, Engine::SceneObject* target,
                              const LuaBind::LuaValue& data) override;
    void OnScrollViewCellUpdate(Engine::Component* scrollView, Engine::Component* cell, int32_t categoryIndex,
                                int32_t dataIndex) override;
    void OnScrollViewCellClick(Engine::Component* scrollView, Engine::Component* cell, Engine::SceneObject* target,
                               int32_t categoryIndex, int32_t dataIndex) override;
    void OnBeforeViewStackValueChanged(UIViewStack* viewStack) override;

private:
    enum Lifecycle
    {
        kOnCreated,
        kOnAppear,
        kOnOpened,
        kOnFocusChanged,
        kOnClosed,
        kOnDisappear,
        kOnDestroyed,
        kOnBackButtonPressed,
        kOnLocalized,
        kLifecycleCount
    };
    enum EventFn
    {
        kOnButtonClick,
        kOnTextLink,
        kOnStringValueChanged,
        kOnBoolValueChanged,
        kOnFloatValueChanged,
        kOnIntValueChanged,
        kOnBeforeViewStackValueChanged,
        kOnTableViewCellInit,
        kOnTableViewSelected,
        kOnTableViewCellClick,
        kOnScrollViewCellUpdate,
        kOnScrollViewCellClick,
        kEventCount
    };

    template <class... A> void CallLifecycle(Lifecycle which, A&&... args);
    template <class... A> void CallEvent(EventFn which, A&&... args);
    template <class... A> void Invoke(const LuaBind::LuaFunction& f, const char* name, A&&... args);
    void ReleaseInstance();
    // Logs (once) the class's or instance's functions whose names are close to a hook's but are
    // none: a misspelt hook is never called, and nothing else would say so.
    void WarnNearMisses();

    LuaBind::LuaTable m_Class;
    LuaBind::LuaTable m_This;
    std::string m_Ident;
    // m_OnCreated ... m_OnLocalized, and the event functions m_OnButtonClick ...
    std::array<LuaBind::LuaFunction, kLifecycleCount> m_Lifecycle;
    std::array<LuaBind::LuaFunction, kEventCount> m_Events;
};

} // namespace Orvia
