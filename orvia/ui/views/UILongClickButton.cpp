/*
 * Turns pointer events into a small state machine that Update advances once per frame. A primary
 * press starts the timer, Update fires the long clicks, and release, exit, cancel or disable stops
 * them. m_PressedCount outlives the release, so that OnPointerClick can tell a short press from
 * one that already fired.
 */
#include "orvia/ui/views/UILongClickButton.h"

#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/EventData.h"

#include <cmath>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UILongClickButton)

namespace
{
bool IsPrimary(const Engine::PointerEventData& e) { return e.button == Engine::PointerEventData::InputButton::Left; }
// NaN, infinities and negatives become 0, and a delay of 0 fires at the first Update after the
// press.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

void SecondsField(const char* name, void (UILongClickButton::*set)(float))
{
    Engine::StoredFields::Register(
        UILongClickButton::StaticType(), name,
        [set](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            float v = 0;
            if (value.size() != 1 || !Engine::StoredFields::ParseFloat(value[0], v) || v < 0)
            {
                error = "expected seconds, 0 or more";
                return false;
            }
            (static_cast<UILongClickButton&>(c).*set)(v);
            return true;
        });
}

[[maybe_unused]] const bool s_Fields = [] {
    SecondsField("m_LongClickDelay", &UILongClickButton::SetLongClickDelay);
    SecondsField("m_LongClickInterval", &UILongClickButton::SetLongClickInterval);
    return true;
}();
} // namespace

void UILongClickButton::SetLongClickDelay(float seconds) { m_LongClickDelay = NonNegative(seconds); }
void UILongClickButton::SetLongClickInterval(float seconds) { m_LongClickInterval = NonNegative(seconds); }

void UILongClickButton::OnPointerDown(Engine::PointerEventData& e)
{
    Button::OnPointerDown(e);
    if (!IsPrimary(e) || !CanFire())
        return;
    // A count of 0 means this press has fired no long click yet.
    m_PressedCount = 0;
    m_PressedTime = Engine::Time::GetUnscaledTime();
    m_State = StateEnum::PRESSING_WAITING_FOR_LONG_CLICK;
}

void UILongClickButton::OnPointerUp(Engine::PointerEventData& e)
{
    Button::OnPointerUp(e);
    if (IsPrimary(e))
        m_State = StateEnum::NOT_PRESSING;
}

void UILongClickButton::OnPointerExit(Engine::PointerEventData& e)
{
    Button::OnPointerExit(e);
    m_State = StateEnum::NOT_PRESSING;
}

void UILongClickButton::OnCancel(Engine::BaseEventData&) { m_State = StateEnum::NOT_PRESSING; }

void UILongClickButton::OnDisable()
{
    Button::OnDisable();
    m_State = StateEnum::NOT_PRESSING;
}

void UILongClickButton::OnPointerClick(Engine::PointerEventData& e)
{
    if (IsPrimary(e) && m_PressedCount == 0)
        Press();
}

void UILongClickButton::Update()
{
    Button::Update();
    if (m_State == StateEnum::NOT_PRESSING)
        return;
    const double now = Engine::Time::GetUnscaledTime();
    const double elapsed = now - m_PressedTime;
    if (m_State == StateEnum::PRESSING_WAITING_FOR_LONG_CLICK)
    {
        if (elapsed < m_LongClickDelay)
            return;
        // Restarts from this frame, even when the button can't fire, so a blocked button waits a
        // whole delay again. With 0.5 and 0.2 seconds, a press at 10.0 fires count 1 in a frame at
        // 10.52 and count 2 in a frame at 10.73.
        m_PressedTime = now;
        if (!CanFire())
            return;
        m_State = StateEnum::PRESSING_AFTER_LONG_CLICK;
        m_PressedCount = 1;
    }
    else
    {
        if (elapsed < m_LongClickInterval)
            return;
        // Measuring from now rather than from the due time means that a long frame gives one
        // firing, with no burst to catch up.
        m_PressedTime = now;
        if (!CanFire())
            return;
        ++m_PressedCount;
    }
    // Last: a listener may disable or destroy the button.
    m_OnLongClick.Invoke(m_PressedCount);
}

} // namespace Orvia
