#pragma once
// A control that raises onClick when clicked (a press and release on it with the left button)
// or submitted, while active and interactable.

#include "platform/engine/Delegate.h"
#include "platform/engine/ui/Selectable.h"

namespace Engine
{

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler
{
    ENGINE_TYPE(Button, Selectable, "Button")

public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

protected:
    virtual void Press();
};

// A two-state control. Clicking flips isOn; onValueChanged gets the new value. A graphic
// (the check mark) is shown only while on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler
{
    ENGINE_TYPE(Toggle, Selectable, "Toggle")

public:
    Event<bool> onValueChanged;

    bool GetIsOn() const { return m_IsOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* GetGraphic() const { return m_Graphic.Get(); }
    void SetGraphic(Graphic* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

protected:
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool m_IsOn = false;
    Ref<Graphic> m_Graphic;
};

} // namespace Engine
