/*
 * Turns left clicks and submit events into onClick for a button and a flipped state for a toggle,
 * both only while active and interactable. Setter, click and submit changes of a toggle meet in
 * Set, which asks the group for leave, stores the value, updates the graphic, lets the group turn
 * the others off and only then reports. Group membership follows the enabled state: OnEnable
 * joins, OnDisable and OnDestroy leave.
 */
#include "platform/engine/ui/Button.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/Graphic.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Button)
ENGINE_REGISTER_TYPE(Toggle)

void Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e)
{
    if (e.button != PointerEventData::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::SetGraphic(Graphic* g)
{
    m_Graphic = g;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (m_Group.Get() == group)
        return;
    if (ToggleGroup* old = m_Group.Get())
        old->UnregisterToggle(this);
    // Only an enabled toggle registers now; a disabled one just remembers the group and joins in
    // OnEnable.
    m_Group = group;
    if (IsActiveAndEnabled())
        Join();
}

void Toggle::Join()
{
    ToggleGroup* group = m_Group.Get();
    if (!group)
        return;
    group->RegisterToggle(this);
    if (m_IsOn)
        group->NotifyToggleOn(this, true);
}

void Toggle::Set(bool on, bool notify)
{
    if (on == m_IsOn)
        return;
    // A disabled toggle counts as having no group here, so it changes either way without asking
    // and turns no other toggle off.
    ToggleGroup* group = IsActiveAndEnabled() ? m_Group.Get() : nullptr;
    if (!on && group && !group->AllowsSwitchOff(this))
        return;
    m_IsOn = on;
    ShowGraphic();
    // The others go off before this one reports, so listeners see the group settled.
    if (on && group)
        group->NotifyToggleOn(this, notify);
    if (notify)
        onValueChanged.Invoke(m_IsOn);
}

void Toggle::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    Selectable::CopyStateFrom(original, mapObject);
    const auto& o = static_cast<const Toggle&>(original);
    // The state goes straight into the fields, past Set, so neither listeners nor the group are
    // told; registering is left to Join.
    m_IsOn = o.m_IsOn;
    m_Graphic = MapCopy(o.m_Graphic, mapObject);
    m_Group = MapCopy(o.m_Group, mapObject);
}

void Toggle::ShowGraphic()
{
    if (Graphic* g = m_Graphic.Get())
        g->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnPointerClick(PointerEventData& e)
{
    if (e.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!m_IsOn);
}

void Toggle::OnSubmit(BaseEventData&)
{
    if (IsActiveAndEnabled() && IsInteractable())
        SetIsOn(!m_IsOn);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    Join();
    ShowGraphic();
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    if (ToggleGroup* group = m_Group.Get())
        group->UnregisterToggle(this);
}

void Toggle::OnDestroy()
{
    if (ToggleGroup* group = m_Group.Get())
        group->UnregisterToggle(this);
    Selectable::OnDestroy();
}

} // namespace Engine
