#pragma once
// A button that, while held, fires onLongClick with a repeat count: first after the hold delay,
// then after every interval, on unscaled time, one firing per frame at most. A press that
// produced a long click gives no ordinary click. Leaving the button, cancelling or disabling it
// ends the hold. Stored fields "m_LongClickDelay SECONDS", "m_LongClickInterval SECONDS".
// Script name "Orvia.UILongClickButton".

#include "platform/engine/Delegate.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Graphic.h"

#include <cstdint>

namespace Orvia
{

class UILongClickButton : public Engine::Button, public Engine::ICancelHandler
{
    ENGINE_TYPE(UILongClickButton, Engine::Button, "Orvia.UILongClickButton")

public:
    using ButtonLongClickedEvent = Engine::Event<int32_t>;

    enum class StateEnum
    {
        NOT_PRESSING = 0,
        PRESSING_WAITING_FOR_LONG_CLICK = 1,
        PRESSING_AFTER_LONG_CLICK = 2,
    };

    // Public so that script bindings can reach it as onLongClick.
    ButtonLongClickedEvent m_OnLongClick;
    ButtonLongClickedEvent& GetOnLongClick() { return m_OnLongClick; }

    float GetLongClickDelay() const { return m_LongClickDelay; }
    // Negative or not finite: 0.
    void SetLongClickDelay(float seconds);
    float GetLongClickInterval() const { return m_LongClickInterval; }
    void SetLongClickInterval(float seconds);
    StateEnum GetState() const { return m_State; }
    int32_t GetPressedCount() const { return m_PressedCount; }

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnPointerExit(Engine::PointerEventData& e) override;
    void OnPointerClick(Engine::PointerEventData& e) override;
    void OnCancel(Engine::BaseEventData& e) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool CanFire() const { return IsActiveAndEnabled() && IsInteractable(); }

    float m_LongClickDelay = 0.5f;
    float m_LongClickInterval = 0.2f;
    StateEnum m_State = StateEnum::NOT_PRESSING;
    int32_t m_PressedCount = 0;
    // Kept in double: a float of seconds since start-up loses the frame's precision after hours.
    double m_PressedTime = 0;
};

} // namespace Orvia
