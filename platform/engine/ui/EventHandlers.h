/*
 * Declares one interface per event and the trigger type that names it at run time. EventDispatch
 * finds handlers by dynamic_cast on an object's components, so implementing an interface is all
 * the registration a component needs. The parameter type shows which data the event requires:
 * pointer data, axis data for moves, or the base type for the rest.
 */
#pragma once
// The handler kinds of the pointer event system. A component implements the interfaces of the
// events it wants; EventDispatch calls every enabled one on an object. The trigger types are
// numbered as game engines number them (event triggers store them).

namespace Engine
{

class AxisEventData;
class BaseEventData;
class PointerEventData;

// A new kind also needs a case in EventDispatch.cpp's Dispatch, which otherwise returns false for
// it.
enum class EventTriggerType
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Inherited virtually below, so a component with several handler kinds holds a single base of this
// type and converts to it without ambiguity.
class IEventSystemHandler
{
public:
    virtual ~IEventSystemHandler() = default;
};

// clang-format off
class IPointerEnterHandler : public virtual IEventSystemHandler { public: virtual void OnPointerEnter(PointerEventData& e) = 0; };
class IPointerExitHandler : public virtual IEventSystemHandler { public: virtual void OnPointerExit(PointerEventData& e) = 0; };
class IPointerDownHandler : public virtual IEventSystemHandler { public: virtual void OnPointerDown(PointerEventData& e) = 0; };
// Goes to the object that took the press, even when the pointer is released elsewhere.
class IPointerUpHandler : public virtual IEventSystemHandler { public: virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler : public virtual IEventSystemHandler { public: virtual void OnPointerClick(PointerEventData& e) = 0; };
// Sent on press, before any movement; clearing useDragThreshold here makes the drag start on the
// first move.
class IInitializePotentialDragHandler : public virtual IEventSystemHandler { public: virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
// EventSystem picks the drag target by IDragHandler, so an object without one gets no begin or end
// event from it.
class IBeginDragHandler : public virtual IEventSystemHandler { public: virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler : public virtual IEventSystemHandler { public: virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler : public virtual IEventSystemHandler { public: virtual void OnEndDrag(PointerEventData& e) = 0; };
// Bubbles up from the object under the released pointer, and comes before OnEndDrag.
class IDropHandler : public virtual IEventSystemHandler { public: virtual void OnDrop(PointerEventData& e) = 0; };
class IScrollHandler : public virtual IEventSystemHandler { public: virtual void OnScroll(PointerEventData& e) = 0; };
class IUpdateSelectedHandler : public virtual IEventSystemHandler { public: virtual void OnUpdateSelected(BaseEventData& e) = 0; };
// Its presence also decides whether a press on the object keeps the selection.
class ISelectHandler : public virtual IEventSystemHandler { public: virtual void OnSelect(BaseEventData& e) = 0; };
class IDeselectHandler : public virtual IEventSystemHandler { public: virtual void OnDeselect(BaseEventData& e) = 0; };
class IMoveHandler : public virtual IEventSystemHandler { public: virtual void OnMove(AxisEventData& e) = 0; };
class ISubmitHandler : public virtual IEventSystemHandler { public: virtual void OnSubmit(BaseEventData& e) = 0; };
class ICancelHandler : public virtual IEventSystemHandler { public: virtual void OnCancel(BaseEventData& e) = 0; };
// clang-format on

} // namespace Engine
