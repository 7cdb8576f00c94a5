/*
 * Turns left clicks and submits into control events, provided the control is active and
 * interactable. Button sends both routes through Press. Toggle sends them through Set, which
 * stores the new state before updating the graphic and notifying listeners, so a listener that
 * reads GetIsOn sees the new value.
 */
#include "platform/engine/ui/Button.h"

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

void Toggle::Set(bool on, bool notify)
{
    // A repeated value raises no event, which also ends the loop when a listener sets the same
    // value back.
    if (on == m_IsOn)
        return;
    m_IsOn = on;
    ShowGraphic();
    if (notify)
        onValueChanged.Invoke(m_IsOn);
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
    // A toggle that starts off has made no change through Set, so its graphic is brought in line
    // here.
    ShowGraphic();
}

} // namespace Engine
