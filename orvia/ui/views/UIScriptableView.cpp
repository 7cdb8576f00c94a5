/*
 * Connects a C++ view to a Lua instance. The constructor takes the class table from the static
 * ScriptClass, OnCreated makes the instance and binds its lifecycle functions, and OnDestroyed
 * releases both. Lifecycle calls use the functions bound at creation, while control events look
 * theirs up when first needed and keep what they find. Both paths end in Invoke, which logs script
 * errors instead of passing them to the caller. Once the instance is released, hooks and events do
 * nothing.
 */
#include "orvia/ui/views/UIScriptableView.h"

#include "orvia/ui/views/UIComponentCollection.h"
#include "orvia/ui/views/UIViewRoot.h"
#include "orvia/ui/views/UIViewStack.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Orvia
{

namespace
{
// Indexed by the Lifecycle enum, so the order must match it; otherwise one moment would call
// another's hook.
constexpr const char* kLifecycleNames[] = {"OnCreated",  "OnAppear",    "OnOpened",    "OnFocusChanged",
                                           "OnClosed",   "OnDisappear", "OnDestroyed", "OnBackButtonPressed",
                                           "OnLocalized"};
// Indexed by EventFn. The four equal entries belong to the string, bool, float and int overloads:
// a script has one OnValueChanged and can tell them apart by the value it receives.
constexpr const char* kEventNames[] = {"OnButtonClick",
                                       "OnTextLink",
                                       "OnValueChanged",
                                       "OnValueChanged",
                                       "OnValueChanged",
                                       "OnValueChanged",
                                       "OnBeforeViewStackValueChanged",
                                       "OnTableViewCellInit",
                                       "OnTableViewSelected",
                                       "OnTableViewCellClick",
                                       "OnScrollViewCellUpdate",
                                       "OnScrollViewCellClick"};

// A field of a class table as a string; std::runtime_error naming the field when it is not one.
std::string StringField(const LuaBind::LuaTable& table, const char* field)
{
    LuaBind::LuaValue v = table.Get(field);
    if (v.GetKind() == LuaBind::LuaValue::Kind::String)
        return v.AsString();
    // An integer is accepted as text, so a name of 12 gives "12"; a float, a boolean or nil ends
    // in the throw.
    if (v.GetKind() == LuaBind::LuaValue::Kind::Integer)
        return std::to_string(v.AsInteger());
    throw std::runtime_error(std::string("the view class has no string field \"") + field + "\" (" + v.TypeName() +
                             ")");
}

// Edit distance of two short names, ignoring case (a hook name typed in the wrong case is a
// near miss too).
size_t Distance(std::string_view a, std::string_view b)
{
    // One row of the distance table is enough: row[j] is the distance between the first i
    // characters of a and the first j of b. At the start i is 0, which costs j insertions.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
    {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            // Saved before the overwrite, because the next column needs the previous row's value
            // as its diagonal. For "OnOpen" against "OnOpened" the six equal letters cost nothing
            // and the two missing ones give 2.
            size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known hook a function name was probably meant to be: close to one, but none of them.
const char* NearMiss(std::string_view name)
{
    const char* best = nullptr;
    // With the strict comparison, 3 lets distances 0 to 2 through: "OnClose" is 1 away from
    // "OnClosed". A distance of 0 between unequal names is a difference in case only, as in
    // "onOpened". On a tie the earlier name stays.
    size_t bestDistance = 3;
    for (const char* known : kLifecycleNames)
    {
        if (name == known)
            return nullptr;
        if (size_t d = Distance(name, known); d < bestDistance)
            best = known, bestDistance = d;
    }
    for (const char* known : kEventNames)
    {
        // An exact event name also discards a near match that the lifecycle loop has found.
        if (name == known)
            return nullptr;
        if (size_t d = Distance(name, known); d < bestDistance)
            best = known, bestDistance = d;
    }
    return best;
}

// Returns an empty function when the field is missing, has another type or can't be read. Callers
// treat all three as an absent hook; only the failed read is logged.
LuaBind::LuaFunction FunctionField(const LuaBind::LuaTable& table, const char* name)
{
    try
    {
        LuaBind::LuaValue v = table.Get(name);
        if (v.GetKind() == LuaBind::LuaValue::Kind::Function)
            return v.AsFunction();
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(std::string("view instance: reading ") + name + " failed: " + e.what());
    }
    return {};
}
} // namespace

UIScriptableView::UIScriptableView()
{
    m_Class = std::move(ScriptClass);
    // Cleared before the checks below, so that a construction that throws doesn't leave its class
    // behind for the next view.
    ScriptClass = {};
    if (!m_Class)
        throw std::runtime_error("UIScriptableView: no script class was given");
    m_Ident = StringField(m_Class, "name");
}

// Covers a view that goes away without OnDestroyed; after OnDestroyed the handles are already
// empty.
UIScriptableView::~UIScriptableView() { ReleaseInstance(); }

void UIScriptableView::ReleaseInstance()
{
    m_This.Dispose();
    m_This = {};
    // The cached functions go with the instance, since they are handles into the same script state
    // and would otherwise outlast it.
    for (auto& f : m_Lifecycle)
        f = {};
    for (auto& f : m_Events)
        f = {};
}

std::string UIScriptableView::templatePath() const
{
    // Needs only the class, so the path can be read before the instance exists, but no longer
    // after OnDestroyed.
    if (!m_Class)
        throw std::runtime_error("view " + m_Ident + " has no script class any more");
    return StringField(m_Class, "templatePath");
}

// Reads the field afresh on each call, so a script may change it while the view is open. No
// instance, a value that isn't a boolean or a failed read counts as false.
bool UIScriptableView::GetBlockBackButton() const
{
    if (!m_This)
        return false;
    try
    {
        LuaBind::LuaValue v = m_This.Get("blockBackButton");
        return v.GetKind() == LuaBind::LuaValue::Kind::Boolean && v.AsBool();
    }
    catch (...)
    {
        return false;
    }
}

void UIScriptableView::SetBlockBackButton(bool block)
{
    // A value written before the view opens doesn't last on the instance, because OnOpened sets
    // the field to false.
    UIView::SetBlockBackButton(block);
    if (m_This)
        m_This.Set("blockBackButton", block);
}

template <class... A> void UIScriptableView::Invoke(const LuaBind::LuaFunction& f, const char* name, A&&... args)
{
    // Copies: the function may close or destroy this view, which drops both handles.
    LuaBind::LuaFunction function = f;
    LuaBind::LuaTable self = m_This;
    try
    {
        function.call<void>(self, std::forward<A>(args)...);
    }
    catch (const LuaBind::LuaException& e)
    {
        Engine::Log::Error("view " + m_Ident + "." + name + ": " +
                           (e.Traceback().empty() ? std::string(e.what()) : e.Traceback()));
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("view " + m_Ident + "." + name + ": " + e.what());
    }
}

template <class... A> void UIScriptableView::CallLifecycle(Lifecycle which, A&&... args)
{
    // Every hook is optional: a view without one simply does nothing at that moment.
    if (!m_This || !m_Lifecycle[which])
        return;
    Invoke(m_Lifecycle[which], kLifecycleNames[which], std::forward<A>(args)...);
}

void UIScriptableView::WarnNearMisses()
{
    // Once per view name and function: the same class is made again on every open.
    static std::set<std::string> s_Warned;
    auto check = [this](const LuaBind::LuaValue& key, const LuaBind::LuaValue& value) {
        if (key.GetKind() != LuaBind::LuaValue::Kind::String || value.GetKind() != LuaBind::LuaValue::Kind::Function)
            return;
        std::string name = key.AsString();
        const char* meant = NearMiss(name);
        // The size test comes before the insert, so the set stops at 1024 entries and later near
        // misses go unreported. The insert fails for a pair already warned about.
        if (!meant || s_Warned.size() >= 1024 || !s_Warned.insert(m_Ident + "." + name).second)
            return;
        Engine::Log::Warning("view " + m_Ident + ": " + name + " is no view hook and is never called (did you mean " +
                             meant + "?)");
    };
    try
    {
        // A misspelt function may sit in the class table or on the instance, so both are searched.
        m_Class.ForEach(check);
        m_This.ForEach(check);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("view " + m_Ident + ": " + e.what());
    }
}

template <class... A> void UIScriptableView::CallEvent(EventFn which, A&&... args)
{
    if (!m_This)
        return;
    // A function is looked up until it is found, so one that the script adds later still works.
    // Once cached, it stays in use even if the script replaces the field.
    if (!m_Events[which])
        m_Events[which] = FunctionField(m_This, kEventNames[which]);
    if (!m_Events[which])
        return;
    Invoke(m_Events[which], kEventNames[which], std::forward<A>(args)...);
}

void UIScriptableView::OnCreated()
{
    lua_State* L = m_Class.State();
    if (!L)
        throw std::runtime_error("view " + m_Ident + ": the script state is gone");
    m_This = LuaBind::LuaState(L).CreateInstance(m_Class);
    if (!m_This)
        throw std::runtime_error("view " + m_Ident + ": the class made no instance");
    // shared_from_this needs a shared_ptr that already owns the view, so this can't be done in the
    // constructor.
    auto self = std::static_pointer_cast<UIScriptableView>(shared_from_this());
    m_This.Set("root", root());
    m_This.Set("__VIEW__", self);
    m_This.Set("transform", transform());
    m_This.Set("sceneObject", sceneObject());
    // Bound once: a lifecycle function added to the instance after this point isn't called.
    for (int i = 0; i < kLifecycleCount; ++i)
        m_Lifecycle[size_t(i)] = FunctionField(m_This, kLifecycleNames[i]);
    WarnNearMisses();
    // The controls of the view's own collection reach its functions without a GetComponents
    // call (a later one wires nothing twice).
    if (Engine::Transform* own = transform(); own && own->GetComponent<UIComponentCollection>())
        GetComponents(own, true);
    // Comes last, so that the script's OnCreated finds the keys written and the collection's
    // controls wired.
    CallLifecycle(kOnCreated);
}

void UIScriptableView::OnOpened()
{
    if (m_This)
    {
        try
        {
            // Written before the hooks, so OnAppear and OnOpened can read the context, and a
            // blockBackButton set there isn't overwritten.
            m_This.Set("context", context());
            m_This.Set("blockBackButton", false);
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error("view " + m_Ident + ": " + e.what());
        }
    }
    CallLifecycle(kOnAppear);
    CallLifecycle(kOnOpened);
}

void UIScriptableView::OnFocusChanged(bool focus) { CallLifecycle(kOnFocusChanged, focus); }

void UIScriptableView::OnClosed()
{
    // Both hooks run before the context is cleared and can still use it.
    CallLifecycle(kOnClosed);
    CallLifecycle(kOnDisappear);
    if (m_This)
    {
        try
        {
            m_This.Set("context", LuaBind::LuaValue());
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error("view " + m_Ident + ": " + e.what());
        }
    }
}

void UIScriptableView::OnDestroyed()
{
    // The hook needs the instance, so it runs before the release; afterwards templatePath throws.
    CallLifecycle(kOnDestroyed);
    ReleaseInstance();
    m_Class.Dispose();
    m_Class = {};
}

void UIScriptableView::OnBackButtonPressed() { CallLifecycle(kOnBackButtonPressed); }
void UIScriptableView::OnLocalized() { CallLifecycle(kOnLocalized); }

void UIScriptableView::OnButtonClick(Engine::Component* component) { CallEvent(kOnButtonClick, component); }
void UIScriptableView::OnTextLink(Engine::Component* component, const std::string& value)
{
    CallEvent(kOnTextLink, component, value);
}
void UIScriptableView::OnValueChanged(Engine::Component* component, int32_t value)
{
    // Converted to Lua's own integer type, as the float overload converts to lua_Number, so the
    // script receives a plain number.
    CallEvent(kOnIntValueChanged, component, lua_Integer(value));
}
void UIScriptableView::OnValueChanged(Engine::Component* component, float value)
{
    CallEvent(kOnFloatValueChanged, component, lua_Number(value));
}
void UIScriptableView::OnValueChanged(Engine::Component* component, bool value)
{
    CallEvent(kOnBoolValueChanged, component, value);
}
void UIScriptableView::OnValueChanged(Engine::Component* component, const std::string& value)
{
    CallEvent(kOnStringValueChanged, component, value);
}
void UIScriptableView::OnTableViewCellInit(Engine::Component* tableView, Engine::Component* cell,
                                           const LuaBind::LuaValue& data)
{
    CallEvent(kOnTableViewCellInit, tableView, cell, data);
}
void UIScriptableView::OnTableViewSelected(Engine::Component* tableView, const LuaBind::LuaValue& data)
{
    CallEvent(kOnTableViewSelected, tableView, data);
}
void UIScriptableView::OnTableViewCellClick(Engine::Component* tableView, Engine::Component* cell,
                                            Engine::SceneObject* target, const LuaBind::LuaValue& data)
{
    CallEvent(kOnTableViewCellClick, tableView, cell, target, data);
}
void UIScriptableView::OnScrollViewCellUpdate(Engine::Component* scrollView, Engine::Component* cell,
                                              int32_t categoryIndex, int32_t dataIndex)
{
    // The indices are passed on as they come, with no shift to Lua's usual counting from 1.
    CallEvent(kOnScrollViewCellUpdate, scrollView, cell, lua_Integer(categoryIndex), lua_Integer(dataIndex));
}
void UIScriptableView::OnScrollViewCellClick(Engine::Component* scrollView, Engine::Component* cell,
                                             Engine::SceneObject* target, int32_t categoryIndex, int32_t dataIndex)
{
    CallEvent(kOnScrollViewCellClick, scrollView, cell, target, lua_Integer(categoryIndex), lua_Integer(dataIndex));
}
void UIScriptableView::OnBeforeViewStackValueChanged(UIViewStack* viewStack)
{
    CallEvent(kOnBeforeViewStackValueChanged, viewStack);
}

} // namespace Orvia
