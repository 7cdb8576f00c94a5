/*
 * Forwards the events of the engine's event trigger to optional callbacks. Each handler takes the
 * same two steps: the base class's handler runs, then Raise calls the callback field of that kind,
 * if set, and logs a standard exception from it. Get finds or adds the listener on an object, so a
 * caller can assign the fields at once. A new event needs a field, an override here and a script
 * binding.
 */
#include "orvia/ui/views/EventTriggerListener.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <exception>
#include <string>

namespace Orvia
{

ENGINE_REGISTER_TYPE(EventTriggerListener)

namespace
{
// A callback that throws must not break the event system's pass over the other handlers, nor
// this listener's later events. The callback may destroy this component, so the copy is
// called, never the field.
template <class D, class E> void Raise(const D& field, const E& data, const char* name)
{
    if (!field)
        return;
    D callback = field;
    try
    {
        // The callback's parameter is taken by value, so a member it sets there does not change
        // the event that the other handlers see.
        callback(data);
    }
    catch (const std::exception& ex)
    {
        // The name passed in is the field's, so a failing drop callback is logged as onDrog.
        Engine::Log::Error(std::string("EventTriggerListener.") + name + " failed: " + ex.what());
    }
}
} // namespace

EventTriggerListener* EventTriggerListener::Get(Engine::SceneObject* object)
{
    if (!object)
        return nullptr;
    // Callers asking for the same object share one listener. Each field holds one callback, so the
    // later assignment replaces the earlier one.
    if (auto* found = object->GetComponent<EventTriggerListener>())
        return found;
    return object->AddComponent<EventTriggerListener>();
}

// clang-format off
void EventTriggerListener::OnPointerEnter(Engine::PointerEventData& e) { EventTrigger::OnPointerEnter(e); Raise(onPointerEnter, e, "onPointerEnter"); }
// The field goes to Raise by reference and is read after the base handler returns, so a callback
// set or cleared by a configured entry already counts for the same event.
void EventTriggerListener::OnPointerExit(Engine::PointerEventData& e) { EventTrigger::OnPointerExit(e); Raise(onPointerExit, e, "onPointerExit"); }
void EventTriggerListener::OnPointerDown(Engine::PointerEventData& e) { EventTrigger::OnPointerDown(e); Raise(onPointerDown, e, "onPointerDown"); }
void EventTriggerListener::OnPointerUp(Engine::PointerEventData& e) { EventTrigger::OnPointerUp(e); Raise(onPointerUp, e, "onPointerUp"); }
void EventTriggerListener::OnPointerClick(Engine::PointerEventData& e) { EventTrigger::OnPointerClick(e); Raise(onPointerClick, e, "onPointerClick"); }
void EventTriggerListener::OnInitializePotentialDrag(Engine::PointerEventData& e) { EventTrigger::OnInitializePotentialDrag(e); Raise(onInitializePotentialDrag, e, "onInitializePotentialDrag"); }
void EventTriggerListener::OnBeginDrag(Engine::PointerEventData& e) { EventTrigger::OnBeginDrag(e); Raise(onBeginDrag, e, "onBeginDrag"); }
void EventTriggerListener::OnDrag(Engine::PointerEventData& e) { EventTrigger::OnDrag(e); Raise(onDrag, e, "onDrag"); }
void EventTriggerListener::OnEndDrag(Engine::PointerEventData& e) { EventTrigger::OnEndDrag(e); Raise(onEndDrag, e, "onEndDrag"); }
void EventTriggerListener::OnDrop(Engine::PointerEventData& e) { EventTrigger::OnDrop(e); Raise(onDrog, e, "onDrog"); }
void EventTriggerListener::OnScroll(Engine::PointerEventData& e) { EventTrigger::OnScroll(e); Raise(onScroll, e, "onScroll"); }
// From here on the events carry plain event data, not pointer data, so Raise is a template over
// both the callback and the data type.
void EventTriggerListener::OnUpdateSelected(Engine::BaseEventData& e) { EventTrigger::OnUpdateSelected(e); Raise(onUpdateSelected, e, "onUpdateSelected"); }
void EventTriggerListener::OnSelect(Engine::BaseEventData& e) { EventTrigger::OnSelect(e); Raise(onSelect, e, "onSelect"); }
void EventTriggerListener::OnDeselect(Engine::BaseEventData& e) { EventTrigger::OnDeselect(e); Raise(onDeselect, e, "onDeselect"); }
// The one event with axis data, which adds the move's vector and direction.
void EventTriggerListener::OnMove(Engine::AxisEventData& e) { EventTrigger::OnMove(e); Raise(onMove, e, "onMove"); }
void EventTriggerListener::OnSubmit(Engine::BaseEventData& e) { EventTrigger::OnSubmit(e); Raise(onSubmit, e, "onSubmit"); }
void EventTriggerListener::OnCancel(Engine::BaseEventData& e) { EventTrigger::OnCancel(e); Raise(onCancel, e, "onCancel"); }
// clang-format on

} // namespace Orvia
