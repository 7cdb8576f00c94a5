#pragma once
// An event trigger that also hands every pointer, selection and navigation event to a script
// callback: the entries configured on the template run first, then the callback of that kind
// when one is set. Script name "Orvia.EventTriggerListener". Note the drop callback's name,
// onDrog, which scripts already use.

#include "platform/engine/Delegate.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/EventTrigger.h"

namespace Orvia
{

class EventTriggerListener : public Engine::EventTrigger
{
    ENGINE_TYPE(EventTriggerListener, Engine::EventTrigger, "Orvia.EventTriggerListener")

public:
    // Callbacks get a copy of the event data as it was when the event ran.
    using PointerDelegate = Engine::Delegate<void(Engine::PointerEventData)>;
    using BaseDelegate = Engine::Delegate<void(Engine::BaseEventData)>;
    using AxisDelegate = Engine::Delegate<void(Engine::AxisEventData)>;

    PointerDelegate onBeginDrag;
    BaseDelegate onCancel;
    BaseDelegate onDeselect;
    PointerDelegate onDrag;
    PointerDelegate onDrog;
    PointerDelegate onEndDrag;
    PointerDelegate onInitializePotentialDrag;
    AxisDelegate onMove;
    PointerDelegate onPointerClick;
    PointerDelegate onPointerDown;
    PointerDelegate onPointerEnter;
    PointerDelegate onPointerExit;
    PointerDelegate onPointerUp;
    PointerDelegate onScroll;
    BaseDelegate onSelect;
    BaseDelegate onSubmit;
    BaseDelegate onUpdateSelected;

    // The listener on `object`, added when missing.
    static EventTriggerListener* Get(Engine::SceneObject* object);

    void OnPointerEnter(Engine::PointerEventData& e) override;
    void OnPointerExit(Engine::PointerEventData& e) override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnPointerClick(Engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
    void OnDrop(Engine::PointerEventData& e) override;
    void OnScroll(Engine::PointerEventData& e) override;
    void OnUpdateSelected(Engine::BaseEventData& e) override;
    void OnSelect(Engine::BaseEventData& e) override;
    void OnDeselect(Engine::BaseEventData& e) override;
    void OnMove(Engine::AxisEventData& e) override;
    void OnSubmit(Engine::BaseEventData& e) override;
    void OnCancel(Engine::BaseEventData& e) override;
};

} // namespace Orvia
