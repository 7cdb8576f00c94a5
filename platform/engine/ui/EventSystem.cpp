/*
 * Turns touches, mouse buttons, scrolling and keys into events on scene objects. Update feeds
 * input to PointerDown, PointerMove, PointerUp and Scroll, which first update the pointer's record
 * and raycast, then run the hover, press and drag steps on that record. The records persist
 * between frames, so a press, its drag and its release share one state. Key events skip the
 * raycast and go to the selected object. Handlers may destroy objects or change the selection, so
 * handles are read again after calls.
 */
#include "platform/engine/ui/EventSystem.h"

#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasDrawList.h"
#include "platform/engine/ui/EventDispatch.h"
#include "platform/engine/ui/Graphic.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(EventSystem)

namespace
{
// Enabled systems in the order they were enabled. The last one is current: if A and then B are
// enabled, B handles input, and A takes over when B is disabled.
std::vector<EventSystem*>& Enabled()
{
    static std::vector<EventSystem*> s_List;
    return s_List;
}
// Mouse pointers count down from -1, because PointerUp takes ids from 0 upwards to be fingers.
constexpr int kMousePointer = -1;
constexpr int kMouseButtons = 3;
// The right and middle mouse buttons: pointers that share the left one's hover.
bool IsSecondaryMouse(int pointerId) { return pointerId < kMousePointer && pointerId >= kMousePointer - 2; }
} // namespace

EventSystem::EventSystem() = default;

EventSystem* EventSystem::GetCurrent() { return Enabled().empty() ? nullptr : Enabled().back(); }

void EventSystem::OnEnable() { Enabled().push_back(this); }

// Drops all pointer records, so a press or drag under way is forgotten without up, exit or end
// events. The selection is kept.
void EventSystem::OnDisable()
{
    std::erase(Enabled(), this);
    m_Pointers.clear();
}

void EventSystem::SetSelectedGameObject(SceneObject* selected, BaseEventData* data)
{
    // A select or deselect handler that tries to change the selection is refused here; otherwise
    // the changes would nest and the outer one would finish with stale objects.
    if (m_SelectionGuard)
    {
        Log::Error("EventSystem: SetSelectedGameObject refused while a selection change runs");
        return;
    }
    if (m_Selected.Get() == selected)
        return;
    BaseEventData fallback(this);
    BaseEventData& d = data ? *data : fallback;
    m_SelectionGuard = true;
    // Deselect runs while the old object is still the selected one, and select runs once the new
    // one is in place. A null on either side simply delivers nothing.
    EventDispatch::Execute<IDeselectHandler, BaseEventData>(m_Selected.Get(), d, &IDeselectHandler::OnDeselect);
    m_Selected = selected;
    EventDispatch::Execute<ISelectHandler, BaseEventData>(selected, d, &ISelectHandler::OnSelect);
    m_SelectionGuard = false;
}

// True while the pointer's last entered object is alive; an id without a record gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    auto it = m_Pointers.find(pointerId);
    return it != m_Pointers.end() && it->second.pointerEnter;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const
{
    out.clear();
    static std::vector<GraphicHit> s_Hits;
    CanvasDrawList::Raycast(screenPoint, s_Hits);
    for (size_t i = 0; i < s_Hits.size(); ++i)
    {
        RaycastResult r;
        r.gameObject = s_Hits[i].graphic->GetSceneObject();
        r.graphic = s_Hits[i].graphic;
        r.canvas = s_Hits[i].canvas;
        r.camera = s_Hits[i].camera;
        r.depth = s_Hits[i].depth;
        r.sortingOrder = s_Hits[i].canvas ? s_Hits[i].canvas->GetSortingOrder() : 0;
        // The order of the hits is kept, so the index is also the rank, and Raycast takes the
        // front one as the target.
        r.index = int(i);
        r.screenPosition = screenPoint;
        out.push_back(r);
    }
}

PointerEventData& EventSystem::Pointer(int id)
{
    auto it = m_Pointers.find(id);
    if (it == m_Pointers.end())
    {
        // Created on first use and kept after release, because the click time, click count and
        // last pressed object are needed by the next press.
        it = m_Pointers.emplace(id, PointerEventData(this)).first;
        it->second.pointerId = id;
    }
    return it->second;
}

PointerEventData* EventSystem::GetPointerData(int pointerId)
{
    auto it = m_Pointers.find(pointerId);
    return it == m_Pointers.end() ? nullptr : &it->second;
}

void EventSystem::Raycast(PointerEventData& data)
{
    RaycastAll(data.position, m_Hits);
    // With no hit the result is cleared, so a target from an earlier position can't linger.
    data.pointerCurrentRaycast = m_Hits.empty() ? RaycastResult() : m_Hits.front();
}

// Moves the hover from the last entered object to newEnter, sending exits and enters for whole
// branches. Going from Panel/A/Label to Panel/B exits Label, then A, and enters B, while Panel
// hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& data, SceneObject* newEnter)
{
    // Also taken when the old object was destroyed: its handle reads null and its parents can't be
    // walked, so the recorded hovered list says who still needs an exit.
    if (!newEnter || !data.pointerEnter)
    {
        std::vector<Ref<SceneObject>> hovered;
        // The list is moved out before the calls, so the loop doesn't run over data.hovered while
        // handlers can reach it.
        hovered.swap(data.hovered);
        for (const Ref<SceneObject>& h : hovered)
            EventDispatch::Execute<IPointerExitHandler, PointerEventData>(h.Get(), data,
                                                                          &IPointerExitHandler::OnPointerExit);
        if (!newEnter)
        {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnter)
        return;
    // The nearest common ancestor keeps its hover; below it, the old branch exits and the new
    // branch enters.
    Transform* common = nullptr;
    if (SceneObject* old = data.pointerEnter.Get())
        for (Transform* t = old->GetTransform(); t && !common; t = t->GetParent())
            if (newEnter->GetTransform()->IsChildOf(t))
                common = t;
    if (SceneObject* old = data.pointerEnter.Get())
        for (Transform* t = old->GetTransform(); t && t != common; t = t->GetParent())
        {
            EventDispatch::Execute<IPointerExitHandler, PointerEventData>(t->GetSceneObject(), data,
                                                                          &IPointerExitHandler::OnPointerExit);
            std::erase(data.hovered, Ref<SceneObject>(t->GetSceneObject()));
        }
    // Set before the enter calls, so a handler that asks already sees the new object as entered.
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter->GetTransform(); t && t != common; t = t->GetParent())
    {
        EventDispatch::Execute<IPointerEnterHandler, PointerEventData>(t->GetSceneObject(), data,
                                                                       &IPointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(t->GetSceneObject());
    }
}

// Runs the press half, the release half or both on a record whose raycast is fresh. The press half
// decides who gets the later up, click and drag events, and the release half clears those choices.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released)
{
    SceneObject* current = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed)
    {
        // Held as a handle because the handlers below run before the press is reported.
        Ref<SceneObject> hit(current);
        data.eligibleForClick = true;
        // The delta runs from the pointer's last known position, which for a finger may be where
        // it lifted earlier; that jump is not a movement of this press.
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        data.Reset();
        // A press elsewhere than the selection's handler deselects.
        if (EventDispatch::GetEventHandler<ISelectHandler>(current) != m_Selected.Get())
            SetSelectedGameObject(nullptr, &data);
        // A finger has no move before it lands, so its enter events are sent here, ahead of the
        // down event.
        if (data.pointerEnter.Get() != current)
            HandleEnterExit(data, current);
        SceneObject* press = EventDispatch::ExecuteHierarchy<IPointerDownHandler, PointerEventData>(
            current, data, &IPointerDownHandler::OnPointerDown);
        // Without a down handler the nearest click handler counts as pressed, so an object that
        // handles only clicks can still be clicked.
        if (!press)
            press = EventDispatch::GetEventHandler<IPointerClickHandler>(current);
        double now = Time::GetUnscaledTime();
        // A press on the same object within kMultiClickTime of the previous press raises the count
        // from 1 to 2, then 3. A slower press or another object starts again at 1.
        if (press && press == data.lastPress.Get())
            data.clickCount = now - data.clickTime < kMultiClickTime ? data.clickCount + 1 : 1;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = press;
        data.rawPointerPress = current;
        data.lastPress = press;
        // Looked up separately from the press, so a button can be pressed while an ancestor that
        // scrolls is the one to be dragged.
        data.pointerDrag = EventDispatch::GetEventHandler<IDragHandler>(current);
        if (data.pointerDrag)
            EventDispatch::Execute<IInitializePotentialDragHandler, PointerEventData>(
                data.pointerDrag.Get(), data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        // Handlers may have destroyed what was hit: only what is still alive is reported.
        EventSystem::pressed.Invoke(data.pointerId, data.position, hit.Get(), press != nullptr || data.pointerDrag);
    }
    if (released)
    {
        // Up goes to the object that was pressed, wherever the pointer is now.
        EventDispatch::Execute<IPointerUpHandler, PointerEventData>(data.pointerPress.Get(), data,
                                                                    &IPointerUpHandler::OnPointerUp);
        // A click needs the release to bubble to the same object that was pressed. Sliding off a
        // button and letting go gives it an up but no click.
        SceneObject* clickHandler = EventDispatch::GetEventHandler<IPointerClickHandler>(current);
        if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick)
            EventDispatch::Execute<IPointerClickHandler, PointerEventData>(data.pointerPress.Get(), data,
                                                                           &IPointerClickHandler::OnPointerClick);
        else if (data.pointerDrag && data.dragging)
            EventDispatch::ExecuteHierarchy<IDropHandler, PointerEventData>(current, data, &IDropHandler::OnDrop);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
        // The end of the drag follows the drop, and pointerDrag is cleared last, so a drop handler
        // can still read what was dragged.
        if (data.pointerDrag && data.dragging)
            EventDispatch::Execute<IEndDragHandler, PointerEventData>(data.pointerDrag.Get(), data,
                                                                      &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag.Reset();
    }
}

void EventSystem::ProcessMove(PointerEventData& data)
{
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
}

void EventSystem::ProcessDrag(PointerEventData& data)
{
    // A pointer that did not move this time sends no drag event, even in the middle of a drag.
    if (!data.IsPointerMoving() || !data.pointerDrag)
        return;
    if (!data.dragging)
    {
        float threshold = float(m_DragThreshold);
        // Squared lengths are compared to avoid a root. With a threshold of 10, a move of (6, 8)
        // gives 100 against 100 and starts the drag.
        if (!data.useDragThreshold || (data.pressPosition - data.position).SqrMagnitude() >= threshold * threshold)
        {
            EventDispatch::Execute<IBeginDragHandler, PointerEventData>(data.pointerDrag.Get(), data,
                                                                        &IBeginDragHandler::OnBeginDrag);
            data.dragging = true;
        }
    }
    // The handle is tested again because the begin handler may have destroyed the dragged object.
    if (!data.dragging || !data.pointerDrag)
        return;
    // Dragging something else than what was pressed releases the press without a click.
    if (data.pointerPress && data.pointerPress != data.pointerDrag)
    {
        // This is what happens when a button inside a scrolling area is dragged: the button gets
        // its up now, and clearing eligibleForClick keeps the later release from clicking it.
        EventDispatch::Execute<IPointerUpHandler, PointerEventData>(data.pointerPress.Get(), data,
                                                                    &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    EventDispatch::Execute<IDragHandler, PointerEventData>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void EventSystem::PointerDown(Vector2 position, int pointerId, PointerEventData::InputButton button)
{
    PointerEventData& data = Pointer(pointerId);
    data.delta = position - data.position;
    data.position = position;
    data.button = button;
    data.scrollDelta = {};
    Raycast(data);
    // Borrows the left pointer's hover, so a right or middle press on an object already hovered
    // doesn't send it a second enter.
    if (IsSecondaryMouse(pointerId))
        if (PointerEventData* left = GetPointerData(kMousePointer))
            data.pointerEnter = left->pointerEnter;
    ProcessPress(data, true, false);
}

void EventSystem::PointerMove(Vector2 position, int pointerId)
{
    PointerEventData& data = Pointer(pointerId);
    data.delta = position - data.position;
    data.position = position;
    data.scrollDelta = {};
    // Clears the used mark left by the previous event, since the record is shared between events.
    data.Reset();
    Raycast(data);
    if (!IsSecondaryMouse(pointerId))
        ProcessMove(data);
    ProcessDrag(data);
}

void EventSystem::PointerUp(Vector2 position, int pointerId)
{
    PointerEventData& data = Pointer(pointerId);
    data.delta = position - data.position;
    data.position = position;
    data.Reset();
    Raycast(data);
    // Movement that arrives together with the release is dragged first, so the handler gets the
    // final position before the end of the drag.
    if (data.IsPointerMoving())
        ProcessDrag(data);
    ProcessPress(data, false, true);
    // A finger that lifts stops hovering; the mouse keeps its hover. The record stays for
    // multi-click counting.
    if (pointerId >= 0)
        HandleEnterExit(data, nullptr);
}

void EventSystem::Scroll(Vector2 position, Vector2 delta, int pointerId)
{
    PointerEventData& data = Pointer(pointerId);
    data.position = position;
    data.scrollDelta = delta;
    data.Reset();
    Raycast(data);
    // Bubbles from the topmost hit, so scrolling over a label reaches the scrolling area around
    // it.
    EventDispatch::ExecuteHierarchy<IScrollHandler, PointerEventData>(data.pointerCurrentRaycast.gameObject.Get(), data,
                                                                      &IScrollHandler::OnScroll);
}

void EventSystem::ProcessTouches()
{
    int count = Input::GetTouchCount();
    for (int i = 0; i < count; ++i)
    {
        Touch t = Input::GetTouch(i);
        switch (t.phase)
        {
        case TouchPhase::Began:
            PointerDown(t.position, t.fingerId);
            break;
        case TouchPhase::Moved:
            PointerMove(t.position, t.fingerId);
            break;
        // Nothing is sent for a finger at rest; its record keeps the press and the hover.
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            PointerUp(t.position, t.fingerId);
            break;
        }
    }
}

void EventSystem::ProcessMouse()
{
    Vector2 pos = Input::GetMousePosition().XY();
    Vector2 scroll = Input::GetMouseScrollDelta();
    bool moved = pos != m_LastMouse;
    m_LastMouse = pos;
    // Each button is a pointer of its own (left -1, right -2, middle -3), so a right-button drag
    // and a left click can overlap; only the left one moves the hover.
    for (int b = 0; b < kMouseButtons; ++b)
    {
        // Gives -1, -2 and -3 for buttons 0, 1 and 2, whose numbers also match the InputButton
        // values.
        int id = kMousePointer - b;
        // The left pointer is updated on any movement and also while held still, so its hover
        // follows objects that move under it. The other two matter only while held and moving.
        // Down and up in the same frame are both delivered, in that order.
        bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b), held = Input::GetMouseButton(b);
        if (down)
            PointerDown(pos, id, PointerEventData::InputButton(b));
        else if (b == 0 ? (moved || held) : (held && moved))
            PointerMove(pos, id);
        if (up)
            PointerUp(pos, id);
    }
    if (scroll.SqrMagnitude() > 0)
        Scroll(pos, scroll, kMousePointer);
}

void EventSystem::ProcessKeys()
{
    SceneObject* selected = m_Selected.Get();
    BaseEventData data(this);
    if (selected)
        EventDispatch::Execute<IUpdateSelectedHandler, BaseEventData>(selected, data,
                                                                      &IUpdateSelectedHandler::OnUpdateSelected);
    // The selection is read again, because the update handler just called may have changed or
    // destroyed it.
    if (!m_SendNavigation || !(selected = m_Selected.Get()))
        return;
    AxisEventData axis(this);
    struct KeyDir
    {
        KeyCode key;
        MoveDirection dir;
        Vector2 v;
    };
    static const KeyDir dirs[] = {{KeyCode::LeftArrow, MoveDirection::Left, {-1, 0}},
                                  {KeyCode::RightArrow, MoveDirection::Right, {1, 0}},
                                  {KeyCode::UpArrow, MoveDirection::Up, {0, 1}},
                                  {KeyCode::DownArrow, MoveDirection::Down, {0, -1}}};
    // At most one move is sent per frame; if two arrows go down together, the first in the table
    // wins.
    for (const KeyDir& d : dirs)
        if (Input::GetKeyDown(d.key))
        {
            axis.moveDir = d.dir;
            axis.moveVector = d.v;
            EventDispatch::Execute<IMoveHandler, AxisEventData>(selected, axis, &IMoveHandler::OnMove);
            break;
        }
    // Uses the current selection instead of the local copy, so after a move in the same frame the
    // submit goes to the newly selected object.
    if (Input::GetKeyDown(KeyCode::Return))
        EventDispatch::Execute<ISubmitHandler, BaseEventData>(m_Selected.Get(), data, &ISubmitHandler::OnSubmit);
    if (Input::GetKeyDown(KeyCode::Escape))
        EventDispatch::Execute<ICancelHandler, BaseEventData>(m_Selected.Get(), data, &ICancelHandler::OnCancel);
}

void EventSystem::Update()
{
    // With several systems enabled only the current one reads input; otherwise each would deliver
    // the same press.
    if (GetCurrent() != this)
        return;
    if (Input::GetTouchCount() > 0)
    {
        ProcessTouches();
        m_HadTouch = true;
        // Keeps the stored mouse position up to date during touches, so the first mouse frame
        // afterwards doesn't see the whole distance as movement.
        m_LastMouse = Input::GetMousePosition().XY();
    }
    else if (m_HadTouch && Input::GetSimulateMouseWithTouches())
    {
        // The mouse only mirrored the finger that just lifted.
        m_HadTouch = false;
        // One frame of mouse input is skipped after the last touch, so a mirrored button release
        // doesn't act as a second tap.
        m_LastMouse = Input::GetMousePosition().XY();
    }
    else
        ProcessMouse();
    // Keys are handled on each of the three paths above, touch frames included.
    ProcessKeys();
}

} // namespace Engine
