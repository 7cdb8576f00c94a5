/*
 * Keeps a 0..1 value and mirrors it in the anchors or placement of a handle inside the handle's
 * parent. Presses, drags and arrow keys are turned into a new value that goes through Set, which
 * clamps it, moves the handle and then tells listeners. The stored value stays unsnapped, and
 * readers get it through Snap. A press on the handle records the grip in m_Offset, which later
 * drag events need to keep the handle from jumping.
 */
#include "platform/engine/ui/Scrollbar.h"

#include "platform/engine/MathUtil.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectangleUtility.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Scrollbar)

float Scrollbar::Snap(float v) const
{
    // NaN and both infinities become 0, so positive infinity does not end up at 1.
    v = std::isfinite(v) ? MathUtil::Clamp01(v) : 0.0f;
    // With 5 steps the positions are 0, 0.25, 0.5, 0.75 and 1: 0.6 * 4 = 2.4 rounds to 2, giving
    // 0.5. A count of 0 or 1 leaves the value continuous, which also avoids dividing by zero.
    if (m_Steps > 1)
        v = std::round(v * float(m_Steps - 1)) / float(m_Steps - 1);
    return v;
}

float Scrollbar::GetValue() const { return Snap(m_Value); }

void Scrollbar::Set(float v, bool notify)
{
    // Old and new are compared after snapping, so with 5 steps going from 0.5 to 0.6 stores 0.6
    // but raises no event. The handle is placed before listeners run, so they see it in its new
    // position.
    float old = GetValue();
    m_Value = std::isfinite(v) ? MathUtil::Clamp01(v) : 0.0f;
    UpdateVisuals();
    if (notify && GetValue() != old)
        onValueChanged.Invoke(GetValue());
}

void Scrollbar::SetSize(float s)
{
    m_Size = std::isfinite(s) ? MathUtil::Clamp01(s) : 0.0f;
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps)
{
    m_Steps = steps < 0 ? 0 : steps;
    Set(m_Value, true);
}

void Scrollbar::SetDirection(ControlDirection d)
{
    m_Direction = d;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectangleTransform* r)
{
    m_HandleRect = r;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals()
{
    RectangleTransform* handle = m_HandleRect.Get();
    if (!handle)
        return;
    // The handle can only travel over the part it does not fill. With value 0.25 and size 0.2 it
    // starts at 0.25 * 0.8 = 0.2 and ends at 0.4; reversed, it starts at 1 - 0.2 - 0.2 = 0.6 and
    // ends at 0.8.
    float from = GetValue() * (1 - m_Size);
    if (ControlAxis::Reversed(m_Direction))
        from = 1 - from - m_Size;
    ControlAxis::Place(*handle, ControlAxis::Of(m_Direction), from, from + m_Size);
}

RectangleTransform* Scrollbar::Container() const
{
    // Null when there is no handle or its parent is not a RectangleTransform; CanDrag then refuses
    // input.
    RectangleTransform* handle = m_HandleRect.Get();
    return handle ? dynamic_cast<RectangleTransform*>(handle->GetParent()) : nullptr;
}

bool Scrollbar::CanDrag(const PointerEventData& e) const
{
    return IsActiveAndEnabled() && IsInteractable() && e.button == PointerEventData::InputButton::Left &&
           m_HandleRect && Container();
}

void Scrollbar::OnPointerDown(PointerEventData& e)
{
    if (!CanDrag(e))
        return;
    Selectable::OnPointerDown(e);
    RectangleTransform* handle = m_HandleRect.Get();
    Camera* camera = e.enterEventCamera();
    Vector2 local;
    if (RectangleUtility::RectangleContainsScreenPoint(*handle, e.position, camera))
    {
        // In the handle's own space, measured from its centre, so OnDrag can subtract it from the
        // pointer position.
        if (RectangleUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, camera, local))
            m_Offset = local - handle->GetRect().Center();
        return;
    }
    // Beside the handle: one page towards the pointer.
    if (!RectangleUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, camera, local))
        return;
    int axis = ControlAxis::Of(m_Direction);
    // The side is found on screen, then flipped for reversed directions, where the value grows the
    // other way. A size of 0 would page by nothing, so a tenth is used instead.
    float side = local[axis] < handle->GetRect().Center()[axis] ? -1.0f : 1.0f;
    if (ControlAxis::Reversed(m_Direction))
        side = -side;
    SetValue(GetValue() + side * (m_Size > 0 ? m_Size : 0.1f));
}

// Dragging starts with the first movement, so small adjustments are not swallowed by the
// threshold.
void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& e)
{
    if (!CanDrag(e))
        return;
    Camera* camera = e.pressEventCamera();
    // Tests the press position, since the pointer may already have left the handle when the drag
    // begins.
    m_Dragging = RectangleUtility::RectangleContainsScreenPoint(*m_HandleRect, e.pressPosition, camera);
}

void Scrollbar::OnDrag(PointerEventData& e)
{
    if (!m_Dragging || !CanDrag(e))
        return;
    RectangleTransform* area = Container();
    Vector2 local;
    if (!ControlAxis::LocalPoint(*area, e, local))
        return;
    int axis = ControlAxis::Of(m_Direction);
    Rect r = area->GetRect();
    float length = axis == 0 ? r.width : r.height;
    // The handle's centre follows the grip; the value is where it sits in the room it has.
    float f = ControlAxis::Fraction(*area, local - m_Offset, axis, length * m_Size * 0.5f);
    SetValue(ControlAxis::Reversed(m_Direction) ? 1 - f : f);
}

void Scrollbar::OnEndDrag(PointerEventData&) { m_Dragging = false; }

void Scrollbar::OnMove(AxisEventData& e)
{
    if (!IsActiveAndEnabled() || !IsInteractable())
    {
        Selectable::OnMove(e);
        return;
    }
    // Zero means the move is across the bar, and it goes to ordinary navigation. Moves along the
    // bar are consumed even at either end, so they never shift the selection.
    float along = ControlAxis::Along(m_Direction, e.moveDir);
    if (along == 0)
    {
        Selectable::OnMove(e);
        return;
    }
    SetValue(GetValue() + along * (m_Steps > 1 ? 1.0f / float(m_Steps - 1) : 0.1f));
    e.Use();
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    Selectable::OnDisable();
    m_Dragging = false;
}

// Fields are written directly, so copying neither notifies listeners nor moves the handle;
// OnEnable places it. A drag in progress is not carried over.
void Scrollbar::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    Selectable::CopyStateFrom(original, mapObject);
    const auto& o = static_cast<const Scrollbar&>(original);
    m_Value = o.m_Value;
    m_Size = o.m_Size;
    m_Steps = o.m_Steps;
    m_Direction = o.m_Direction;
    m_HandleRect = MapCopy(o.m_HandleRect, mapObject);
}

} // namespace Engine
