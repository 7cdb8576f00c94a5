/*
 * Turns every handler callback the component receives into a call to Run with the matching trigger
 * kind. Run walks the entry list in order and invokes each entry of that kind, passing on the same
 * data object by reference, so a change made by one listener is seen by the next. GetOrAdd is the
 * lookup used to attach listeners in code.
 */
#include "platform/engine/ui/EventTrigger.h"

#include "platform/engine/ui/EventData.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(EventTrigger)

EventTrigger::TriggerEvent& EventTrigger::GetOrAdd(EventTriggerType kind)
{
    for (Entry& e : m_Entries)
        if (e.eventID == kind)
            return e.callback;
    // May reallocate the list, so a reference returned by an earlier call must not be kept across
    // an add.
    m_Entries.push_back({kind, {}});
    return m_Entries.back().callback;
}

// Two entries of the same kind both run, though GetOrAdd only finds the first. The size is read
// again on each pass, so a matching entry appended by a listener runs within the same event.
void EventTrigger::Run(EventTriggerType kind, BaseEventData& data)
{
    // By index: a listener may add entries.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].eventID == kind)
        {
            // Invoking a copy keeps the callback alive if a listener's add reallocates the list
            // under it.
            TriggerEvent copy = m_Entries[i].callback;
            copy.Invoke(data);
        }
}

void EventTrigger::OnPointerEnter(PointerEventData& e) { Run(EventTriggerType::PointerEnter, e); }
void EventTrigger::OnPointerExit(PointerEventData& e) { Run(EventTriggerType::PointerExit, e); }
void EventTrigger::OnPointerDown(PointerEventData& e) { Run(EventTriggerType::PointerDown, e); }
void EventTrigger::OnPointerUp(PointerEventData& e) { Run(EventTriggerType::PointerUp, e); }
void EventTrigger::OnPointerClick(PointerEventData& e) { Run(EventTriggerType::PointerClick, e); }
void EventTrigger::OnInitializePotentialDrag(PointerEventData& e) { Run(EventTriggerType::InitializePotentialDrag, e); }
void EventTrigger::OnBeginDrag(PointerEventData& e) { Run(EventTriggerType::BeginDrag, e); }
void EventTrigger::OnDrag(PointerEventData& e) { Run(EventTriggerType::Drag, e); }
void EventTrigger::OnEndDrag(PointerEventData& e) { Run(EventTriggerType::EndDrag, e); }
void EventTrigger::OnDrop(PointerEventData& e) { Run(EventTriggerType::Drop, e); }
void EventTrigger::OnScroll(PointerEventData& e) { Run(EventTriggerType::Scroll, e); }
void EventTrigger::OnUpdateSelected(BaseEventData& e) { Run(EventTriggerType::UpdateSelected, e); }
void EventTrigger::OnSelect(BaseEventData& e) { Run(EventTriggerType::Select, e); }
void EventTrigger::OnDeselect(BaseEventData& e) { Run(EventTriggerType::Deselect, e); }
void EventTrigger::OnMove(AxisEventData& e) { Run(EventTriggerType::Move, e); }
void EventTrigger::OnSubmit(BaseEventData& e) { Run(EventTriggerType::Submit, e); }
void EventTrigger::OnCancel(BaseEventData& e) { Run(EventTriggerType::Cancel, e); }

} // namespace Engine
