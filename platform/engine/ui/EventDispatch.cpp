/*
 * Maps an event kind known only at run time to the typed handler interface and its method. A
 * single switch, Dispatch, pairs each kind with a member pointer, and the three public functions
 * pass it a callable that delivers, tests or bubbles through the templates in the header. A new
 * kind therefore needs one case here to work in all three.
 */
#include "platform/engine/ui/EventDispatch.h"

#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"

namespace Engine
{

SceneObject* BaseEventData::GetSelectedObject() const { return m_System ? m_System->GetCurrentSelected() : nullptr; }

Camera* PointerEventData::enterEventCamera() const { return pointerCurrentRaycast.camera.Get(); }
Camera* PointerEventData::pressEventCamera() const { return pointerPressRaycast.camera.Get(); }

namespace
{
// Calls f.template operator()<Handler, Data>() for the kind; false for a data type mismatch.
template <class F> bool Dispatch(EventTriggerType kind, BaseEventData& data, F&& f)
{
    // Both casts are made up front; a null result makes the matching kinds below return false
    // before the callable runs.
    auto* p = dynamic_cast<PointerEventData*>(&data);
    auto* a = dynamic_cast<AxisEventData*>(&data);
    switch (kind)
    {
    case EventTriggerType::PointerEnter:
        return p && f(&IPointerEnterHandler::OnPointerEnter, *p);
    case EventTriggerType::PointerExit:
        return p && f(&IPointerExitHandler::OnPointerExit, *p);
    case EventTriggerType::PointerDown:
        return p && f(&IPointerDownHandler::OnPointerDown, *p);
    case EventTriggerType::PointerUp:
        return p && f(&IPointerUpHandler::OnPointerUp, *p);
    case EventTriggerType::PointerClick:
        return p && f(&IPointerClickHandler::OnPointerClick, *p);
    case EventTriggerType::Drag:
        return p && f(&IDragHandler::OnDrag, *p);
    case EventTriggerType::Drop:
        return p && f(&IDropHandler::OnDrop, *p);
    case EventTriggerType::Scroll:
        return p && f(&IScrollHandler::OnScroll, *p);
    case EventTriggerType::InitializePotentialDrag:
        return p && f(&IInitializePotentialDragHandler::OnInitializePotentialDrag, *p);
    case EventTriggerType::BeginDrag:
        return p && f(&IBeginDragHandler::OnBeginDrag, *p);
    case EventTriggerType::EndDrag:
        return p && f(&IEndDragHandler::OnEndDrag, *p);
    case EventTriggerType::Move:
        return a && f(&IMoveHandler::OnMove, *a);
    case EventTriggerType::UpdateSelected:
        // From here on the handlers take the base type, so data of any kind will do.
        return f(&IUpdateSelectedHandler::OnUpdateSelected, data);
    case EventTriggerType::Select:
        return f(&ISelectHandler::OnSelect, data);
    case EventTriggerType::Deselect:
        return f(&IDeselectHandler::OnDeselect, data);
    case EventTriggerType::Submit:
        return f(&ISubmitHandler::OnSubmit, data);
    case EventTriggerType::Cancel:
        return f(&ICancelHandler::OnCancel, data);
    }
    return false;
}
} // namespace

bool EventDispatch::Execute(SceneObject* target, EventTriggerType kind, BaseEventData& data)
{
    // The lambda deduces the handler interface and the data type from the member pointer, which
    // selects the right template.
    return Dispatch(kind, data, [&]<class H, class D>(void (H::*m)(D&), D& d) { return Execute<H, D>(target, d, m); });
}

bool EventDispatch::CanHandle(SceneObject* target, EventTriggerType kind)
{
    // Dispatch rejects data of the wrong type, so an empty probe of a fitting type is made. Only
    // Move needs axis data; pointer data serves the others, as it is also base data. No handler is
    // called.
    PointerEventData p;
    AxisEventData a;
    BaseEventData& probe =
        kind == EventTriggerType::Move ? static_cast<BaseEventData&>(a) : static_cast<BaseEventData&>(p);
    return Dispatch(kind, probe, [&]<class H, class D>(void (H::*)(D&), D&) { return CanHandle<H>(target); });
}

SceneObject* EventDispatch::ExecuteHierarchy(SceneObject* root, EventTriggerType kind, BaseEventData& data)
{
    // Dispatch can only return a bool, so the object that handled the event is passed out through
    // this captured variable. It stays null on a type mismatch or when no ancestor has a handler.
    SceneObject* handler = nullptr;
    Dispatch(kind, data, [&]<class H, class D>(void (H::*m)(D&), D& d) {
        handler = ExecuteHierarchy<H, D>(root, d, m);
        return handler != nullptr;
    });
    return handler;
}

} // namespace Engine
