/*
 * Turns presses, drags and directional moves into a number within a range, and shows that number
 * through the anchors of a fill and a handle rectangle. Input becomes a fraction or a step and,
 * like the range setters, ends in Set, which clamps, stores, redraws and then notifies. A press
 * comes before its drags and records the grip offset that they subtract.
 */
#include "platform/engine/ui/Slider.h"

#include "platform/engine/MathUtil.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectangleUtility.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Slider)

float Slider::Clamp(float v) const
{
    // Any non-finite input becomes the minimum end, so even positive infinity gives m_MinValue,
    // not the maximum.
    if (!std::isfinite(v))
        v = m_MinValue;
    // The ends may be given in reverse: with min 10 and max 0 the value is held to 0..10, while
    // its fraction still runs from 10 down to 0.
    float lo = std::fmin(m_MinValue, m_MaxValue), hi = std::fmax(m_MinValue, m_MaxValue);
    v = MathUtil::Clamp(v, lo, hi);
    return m_WholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify)
{
    v = Clamp(v);
    if (v == m_Value)
    {
        // An unchanged value can still sit elsewhere: at value 1, raising the maximum from 1 to 2
        // moves the handle from the end to the middle.
        UpdateVisuals();
        return;
    }
    // Stored and drawn before the event, so a listener sees the new state, and one that sets the
    // same value again stops at the comparison above.
    m_Value = v;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(m_Value);
}

float Slider::GetNormalizedValue() const
{
    if (MathUtil::Approximately(m_MinValue, m_MaxValue))
        return 0;
    return MathUtil::InverseLerp(m_MinValue, m_MaxValue, m_Value);
}

// The signed span also serves reversed ends: with min 10 and max 0, 0.25 gives 7.5.
void Slider::SetNormalizedValue(float v) { SetValue(m_MinValue + (m_MaxValue - m_MinValue) * MathUtil::Clamp01(v)); }

void Slider::SetMinValue(float v)
{
    if (!std::isfinite(v))
        return;
    m_MinValue = v;
    // Pulls the value into the new range, which may notify: 0.2 becomes 0.5 when the minimum rises
    // to 0.5 in a range ending at 1.
    SetValue(m_Value);
}

void Slider::SetMaxValue(float v)
{
    if (!std::isfinite(v))
        return;
    m_MaxValue = v;
    SetValue(m_Value);
}

void Slider::SetWholeNumbers(bool v)
{
    m_WholeNumbers = v;
    SetValue(m_Value);
}

void Slider::SetDirection(ControlDirection d)
{
    m_Direction = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectangleTransform* r)
{
    m_FillRect = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectangleTransform* r)
{
    m_HandleRect = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    int axis = ControlAxis::Of(m_Direction);
    bool reversed = ControlAxis::Reversed(m_Direction);
    float n = GetNormalizedValue();
    // At a fraction of 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (RectangleTransform* fill = m_FillRect.Get())
        ControlAxis::Place(*fill, axis, reversed ? 1 - n : 0, reversed ? 1 : n);
    if (RectangleTransform* handle = m_HandleRect.Get())
    {
        float at = reversed ? 1 - n : n;
        // The handle keeps its authored size along the axis.
        Vector2 size = handle->GetSizeDelta();
        ControlAxis::Place(*handle, axis, at, at);
        Vector2 kept = Vector2::Zero();
        kept[axis] = size[axis];
        handle->SetSizeDelta(kept);
    }
}

RectangleTransform* Slider::DragArea() const
{
    // The parent stays still while the value moves the rectangle itself, so the pointer is
    // measured against a steady reference.
    for (RectangleTransform* r : {m_HandleRect.Get(), m_FillRect.Get()})
        if (r && r->GetParent())
            if (auto* parent = dynamic_cast<RectangleTransform*>(r->GetParent()))
                return parent;
    return GetSceneObject() ? GetSceneObject()->GetRectangleTransform() : nullptr;
}

bool Slider::CanDrag(const PointerEventData& e) const
{
    return IsActiveAndEnabled() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e)
{
    RectangleTransform* area = DragArea();
    Vector2 local;
    if (!area || !ControlAxis::LocalPoint(*area, e, local))
        return;
    float f = MathUtil::Clamp01(ControlAxis::Fraction(*area, local - m_Offset, ControlAxis::Of(m_Direction)));
    SetNormalizedValue(ControlAxis::Reversed(m_Direction) ? 1 - f : f);
}

void Slider::OnPointerDown(PointerEventData& e)
{
    if (!CanDrag(e))
        return;
    Selectable::OnPointerDown(e);
    // Cleared on each press, so an old grip does not shift a press beside the handle.
    m_Offset = Vector2::Zero();
    RectangleTransform* handle = m_HandleRect.Get();
    Camera* camera = e.enterEventCamera();
    Vector2 local;
    if (handle && RectangleUtility::RectangleContainsScreenPoint(*handle, e.position, camera) &&
        RectangleUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, camera, local))
        m_Offset = local - handle->GetRect().Center();
    else
        UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e)
{
    if (CanDrag(e))
        UpdateDrag(e);
}

void Slider::OnMove(AxisEventData& e)
{
    if (!IsActiveAndEnabled() || !IsInteractable())
    {
        Selectable::OnMove(e);
        return;
    }
    float along = ControlAxis::Along(m_Direction, e.moveDir);
    if (along == 0)
    {
        Selectable::OnMove(e);
        return;
    }
    // With reversed ends the step is negative, so a positive move still heads for m_MaxValue. A
    // range of 0 to 50 steps by 5.
    float step = m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f;
    SetValue(m_Value + along * step);
    e.Use();
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // SetStoredValue skips the clamp, so it happens here, without raising the event.
    Set(m_Value, false);
}

void Slider::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    Selectable::CopyStateFrom(original, mapObject);
    const auto& o = static_cast<const Slider&>(original);
    // Fields are copied directly: nothing is clamped, redrawn or notified until OnEnable.
    m_MinValue = o.m_MinValue;
    m_MaxValue = o.m_MaxValue;
    m_WholeNumbers = o.m_WholeNumbers;
    m_Value = o.m_Value;
    m_Direction = o.m_Direction;
    m_FillRect = MapCopy(o.m_FillRect, mapObject);
    m_HandleRect = MapCopy(o.m_HandleRect, mapObject);
}

} // namespace Engine
