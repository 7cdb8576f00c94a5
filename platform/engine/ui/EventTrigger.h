#pragma once
// Configured callbacks per event kind: each entry is a trigger type and an event whose
// listeners get the event data (Add, Remove, Clear = remove all, Invoke). Receives every
// handler kind and runs the entries of that kind in order.

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/ui/EventHandlers.h"

#include <vector>

namespace Engine
{

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler
{
    ENGINE_TYPE(EventTrigger, Component, "EventTrigger")

public:
    using TriggerEvent = Event<BaseEventData&>;
    struct Entry
    {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };

    EventTrigger() { SetReceivesFrameCalls(false); }

    std::vector<Entry>& GetTriggers() { return m_Entries; }
    // The first entry of that kind, made when missing.
    TriggerEvent& GetOrAdd(EventTriggerType kind);

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDrop(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;

protected:
    void Run(EventTriggerType kind, BaseEventData& data);

private:
    std::vector<Entry> m_Entries;
};

} // namespace Engine
