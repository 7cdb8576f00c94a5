#pragma once
// A control that raises onClick when clicked (a press and release on it with the left button)
// or submitted, while active and interactable.

#include "platform/engine/Delegate.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/ToggleGroup.h"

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
// (the check mark) is shown only while on. In a group (ToggleGroup) turning it on turns the
// other members off, and the group may refuse turning it off.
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
    ToggleGroup* GetGroup() const { return m_Group.Get(); }
    // Leaves the old group and joins the new one (null: none); joining on, it turns the
    // group's other toggles off.
    void SetGroup(ToggleGroup* group);

    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();
    void Join();

    bool m_IsOn = false;
    Ref<Graphic> m_Graphic;
    Ref<ToggleGroup> m_Group;
};

} // namespace Engine
