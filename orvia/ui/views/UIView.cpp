/*
 * Moves a view through creation, opening, focus changes, closing and destruction, updating its
 * state around the matching virtual hook. The hook runs last in creation, opening, focus changes
 * and destruction so that it sees the new state, but first in closing so that it can still use the
 * context and the scheduler. Opening subscribes to the locale event and closing unsubscribes,
 * while the control wiring recorded in m_Bound lasts across reopening until destruction. The
 * control handlers added here hold the view weakly, so they do not keep it alive.
 */
#include "orvia/ui/views/UIView.h"

#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/UIText.h"
#include "orvia/ui/views/UIComponentCollection.h"
#include "orvia/ui/views/UIViewRoot.h"
#include "orvia/ui/views/UIViewSettings.h"
#include "orvia/ui/views/UIViewStack.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/GraphicHitTester.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/Slider.h"

#include <stdexcept>
#include <vector>

namespace Orvia
{

namespace
{
// A function-local static, so the list exists at the first registration even when that comes from
// another file's static initialiser.
std::vector<std::pair<const Engine::Type*, UIView::EventBinder>>& Binders()
{
    static std::vector<std::pair<const Engine::Type*, UIView::EventBinder>> s_Binders;
    return s_Binders;
}
} // namespace

UIView::~UIView()
{
    // Covers a view dropped without being closed. After a close m_Scheduler is empty, so the same
    // group is not released twice.
    if (m_LocalizedListener)
        Locale::onInternalLocalized().Remove(m_LocalizedListener);
    if (m_Scheduler)
        Scheduler::Proxy::Release(m_Scheduler);
}

UIViewRoot* UIView::root() const { return m_Root.Get(); }

Engine::Transform* UIView::transform() const
{
    Engine::SceneObject* o = m_SceneObject.Get();
    return o ? o->GetTransform() : nullptr;
}

UIViewSettings* UIView::setting() const
{
    // Looked up again while the cached reference is empty, so settings added later are still
    // found. Before the scene object exists the result is null.
    if (!m_Setting && m_SceneObject)
        m_Setting = m_SceneObject->GetComponent<UIViewSettings>();
    return m_Setting.Get();
}

const std::shared_ptr<Scheduler::Proxy>& UIView::scheduler()
{
    // Closing gives the group back, so a call after that makes a new one, which the next close or
    // the destructor releases.
    if (!m_Scheduler)
        m_Scheduler = Scheduler::Proxy::Get();
    return m_Scheduler;
}

void UIView::InternalCreated(UIView& view, Engine::ObjectTemplate& templ, Engine::Transform* parent, bool world)
{
    Engine::SceneObject* object = templ.Instantiate(parent);
    // Throwing here leaves m_SceneObject as it was and OnCreated uncalled.
    if (!object)
        throw std::runtime_error("the template of " + view.GetClass().name + " made no object");
    if (world && parent)
        object->GetTransform()->SetParent(parent, true);
    view.m_SceneObject = object;
    UIViewSettings* settings = object->GetComponent<UIViewSettings>();
    // A template may leave the settings out; the component is then added before OnCreated runs.
    if (!settings)
        settings = object->AddComponent<UIViewSettings>();
    view.m_Setting = settings;
    view.OnCreated();
}

void UIView::InternalOpened(UIView& view, UIContext::Ptr context)
{
    // Made once and kept, so that each Remove names the same action that Add was given.
    if (!view.m_LocalizedListener)
    {
        std::weak_ptr<UIView> weak = view.weak_from_this();
        // A view whose object went with its root (destroyed without being closed) has nothing
        // left to translate; a script kept its instance, so the view itself may still live.
        view.m_LocalizedListener = Engine::Action([weak] {
            if (auto v = weak.lock(); v && v->sceneObject())
                v->Localized();
        });
    }
    // Once per opening: a view reopened while open is not subscribed twice.
    Locale::onInternalLocalized().Remove(view.m_LocalizedListener);
    Locale::onInternalLocalized().Add(view.m_LocalizedListener);
    // Set before the hook, so OnOpened can read context(). When a view is reopened while open, the
    // new context replaces the old one and OnClosed is not called in between.
    view.m_Context = std::move(context);
    view.OnOpened();
}

void UIView::InternalFocusChanged(UIView& view, bool active)
{
    // The hit tester is switched before the hook. A view without one, or whose object is gone,
    // still gets OnFocusChanged.
    if (Engine::SceneObject* o = view.sceneObject())
        if (auto* tester = o->GetComponent<Engine::GraphicHitTester>())
            tester->SetEnabled(active);
    view.OnFocusChanged(active);
}

void UIView::InternalClosed(UIView& view)
{
    view.OnClosed();
    if (view.m_LocalizedListener)
        Locale::onInternalLocalized().Remove(view.m_LocalizedListener);
    if (Engine::SceneObject* o = view.sceneObject())
    {
        // The nested roots are held as references, since closing one may destroy another; its
        // reference then tests false and it is skipped.
        std::vector<Engine::Ref<UIViewRoot>> roots;
        for (UIViewRoot* r : o->GetComponentsInChildren<UIViewRoot>(true))
            roots.emplace_back(r);
        for (const auto& r : roots)
            if (r)
                r->CloseAll(false);
    }
    view.m_Context.reset();
    if (view.m_Scheduler)
    {
        // The member is emptied before Release, so code running during the release sees
        // HasScheduler() as false and does not pick up the group that is ending.
        std::shared_ptr<Scheduler::Proxy> proxy = std::move(view.m_Scheduler);
        view.m_Scheduler.reset();
        Scheduler::Proxy::Release(proxy);
    }
}

void UIView::InternalDestroyed(UIView& view)
{
    // Matters for a view destroyed while still open; after a close the listener is already off.
    if (view.m_LocalizedListener)
        Locale::onInternalLocalized().Remove(view.m_LocalizedListener);
    view.m_Bound.clear();
    view.OnDestroyed();
}

void UIView::InternalBackButtonPressed(UIView& view) { view.OnBackButtonPressed(); }

void UIView::RegisterEventBinder(const Engine::Type& type, EventBinder binder)
{
    // Only the address of the type is stored, so the type object must outlive the list.
    Binders().emplace_back(&type, std::move(binder));
}

UIComponentCollection* UIView::GetComponents(Engine::Component* component, bool bindEvents)
{
    if (!component)
        throw std::runtime_error("GetComponents: no component");
    // The lookup comes before any wiring, so a failed call adds no handlers.
    auto* collection = component->GetComponent<UIComponentCollection>();
    if (!collection)
        throw std::runtime_error("GetComponents: " + component->GetName() + " has no UIComponentCollection");
    if (bindEvents)
        BindEvents(*collection);
    return collection;
}

void UIView::BindEvents(UIComponentCollection& collection)
{
    std::weak_ptr<UIView> weak = weak_from_this();
    for (const Engine::Ref<Engine::Component>& entry : collection.components)
    {
        Engine::Component* control = entry.Get();
        // insert reports false for a control already wired, which covers a repeated call as well
        // as a control listed twice in one collection. The control is recorded before its kind is
        // known, so one that matches nothing is not tried again: its binder has to be registered
        // before the first binding.
        if (!control || !m_Bound.insert(entry).second)
            continue;
        Engine::Ref<Engine::Component> ref = entry;
        if (auto* button = dynamic_cast<Engine::Button*>(control))
        {
            // The handler tests a reference instead of keeping the raw pointer, so a click
            // arriving after the control or the view is gone is dropped.
            button->onClick.Add([weak, ref] {
                if (auto v = weak.lock(); v && ref)
                    v->OnButtonClick(ref.Get());
            });
            continue;
        }
        // The value controls, in the order of the binding table.
        auto bindValue = [&](auto& event) {
            // The event's argument type picks the OnValueChanged overload; a bool value, for
            // example, reaches the bool one.
            event.Add([weak, ref](auto value) {
                if (auto v = weak.lock(); v && ref)
                    v->OnValueChanged(ref.Get(), value);
            });
        };
        if (auto* slider = dynamic_cast<Engine::Slider*>(control))
        {
            bindValue(slider->onValueChanged);
            continue;
        }
        if (auto* bar = dynamic_cast<Engine::Scrollbar*>(control))
        {
            bindValue(bar->onValueChanged);
            continue;
        }
        // The cast also accepts classes derived from Toggle, such as UIToggleButton.
        if (auto* toggle = dynamic_cast<Engine::Toggle*>(control))
        {
            bindValue(toggle->onValueChanged);
            continue;
        }
        if (auto* dropdown = dynamic_cast<Engine::Dropdown*>(control))
        {
            bindValue(dropdown->onValueChanged);
            continue;
        }
        if (auto* field = dynamic_cast<Engine::InputField*>(control))
        {
            bindValue(field->onValueChanged);
            continue;
        }
        if (auto* stack = dynamic_cast<UIViewStack*>(control))
        {
            Engine::Ref<UIViewStack> stackRef(stack);
            stack->onValueChanged.Add([weak, stackRef](int32_t index) {
                // The locked pointer keeps the view alive through both hooks. The stack is tested
                // again after the first, because that hook may destroy it.
                auto v = weak.lock();
                if (!v || !stackRef)
                    return;
                v->OnBeforeViewStackValueChanged(stackRef.Get());
                if (stackRef)
                    v->OnValueChanged(static_cast<Engine::Component*>(stackRef.Get()), index);
            });
            continue;
        }
        if (auto* text = dynamic_cast<UIText*>(control))
        {
            text->GetOnLink().Add([weak, ref](std::string link) {
                if (auto v = weak.lock(); v && ref)
                    v->OnTextLink(ref.Get(), link);
            });
            continue;
        }
        for (const auto& [type, binder] : Binders())
        {
            // The first matching binder ends the search, so one for a derived type must be
            // registered before one for its base.
            if (control->GetType().IsA(*type))
            {
                binder(shared_from_this(), *control);
                break;
            }
        }
    }
}

} // namespace Orvia
