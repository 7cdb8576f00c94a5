/*
 * Keeps two objects in step with a toggle: Awake subscribes OnStateChanged to the value event,
 * Start applies the initial value, and OnDestroy unsubscribes. The setters store a new object and,
 * once the toggle has started, apply the current value to both objects.
 */
#include "orvia/ui/views/UIToggleButton.h"

#include "platform/engine/StoredFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIToggleButton)

namespace
{
using Words = std::vector<std::string>;

// Registers a stored field whose value is a reference to an object; the resolved target goes
// through the given setter, so loading follows the same path as code.
void ObjectField(const char* name, void (UIToggleButton::*set)(Engine::SceneObject*))
{
    Engine::StoredFields::Register(UIToggleButton::StaticType(), name,
                                   [set](Engine::Component& c, const Words& value, std::string& error) {
                                       return Engine::StoredFields::SetReference(
                                           c, value,
                                           [set](Engine::Component& self, Engine::SceneObject& target, std::string&) {
                                               (static_cast<UIToggleButton&>(self).*set)(&target);
                                               return true;
                                           },
                                           error);
                                   });
}

// The constant exists for its initialiser, which registers both fields during static
// initialisation.
[[maybe_unused]] const bool s_Fields = [] {
    ObjectField("m_OnState", &UIToggleButton::SetOnState);
    ObjectField("m_OffState", &UIToggleButton::SetOffState);
    return true;
}();
} // namespace

void UIToggleButton::SetOnState(Engine::SceneObject* object)
{
    m_OnState = object;
    // Before Start the object is only stored; Start then applies the value.
    if (HasStarted())
        OnStateChanged(GetIsOn());
}

void UIToggleButton::SetOffState(Engine::SceneObject* object)
{
    m_OffState = object;
    if (HasStarted())
        OnStateChanged(GetIsOn());
}

void UIToggleButton::Awake()
{
    Toggle::Awake();
    onValueChanged.Add(Engine::Delegate<void(bool)>::Member(this, &UIToggleButton::OnStateChanged));
}

void UIToggleButton::Start()
{
    Toggle::Start();
    // The event reports changes only, so the value the toggle starts with is applied here.
    OnStateChanged(GetIsOn());
}

void UIToggleButton::OnDestroy()
{
    // Must name the same object and method as the Add in Awake to match that subscription.
    onValueChanged.Remove(Engine::Delegate<void(bool)>::Member(this, &UIToggleButton::OnStateChanged));
    Toggle::OnDestroy();
}

void UIToggleButton::OnStateChanged(bool on)
{
    if (Engine::SceneObject* o = m_OnState.Get())
        o->SetActive(on);
    if (Engine::SceneObject* o = m_OffState.Get())
        o->SetActive(!on);
}

} // namespace Orvia
