#pragma once
// A control that picks a number between minValue and maxValue by dragging. Pressing anywhere
// on its area moves the value there (pressing the handle keeps the grip where it was taken);
// dragging follows the pointer; arrow keys along its direction step by a tenth of the range (by
// 1 with wholeNumbers). The fill rectangle stretches from the start to the value and the handle
// sits at the value; both are placed by their anchors in their parents (the fill area and the
// handle slide area). onValueChanged gets the new value after every change.

#include "platform/engine/Delegate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/ControlDirection.h"
#include "platform/engine/ui/Selectable.h"

namespace Engine
{

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler
{
    ENGINE_TYPE(Slider, Selectable, "Slider")

public:
    Event<float> onValueChanged;

    float GetValue() const { return m_Value; }
    // Clamped to the range (rounded with wholeNumbers); raises onValueChanged when it changes.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // Templates: kept as written, clamped when the slider is enabled (the range may come later).
    void SetStoredValue(float v) { m_Value = v; }
    // The value as 0..1 of the range (0 for an empty range).
    float GetNormalizedValue() const;
    void SetNormalizedValue(float v);
    float GetMinValue() const { return m_MinValue; }
    void SetMinValue(float v);
    float GetMaxValue() const { return m_MaxValue; }
    void SetMaxValue(float v);
    bool GetWholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool v);
    ControlDirection GetDirection() const { return m_Direction; }
    void SetDirection(ControlDirection d);
    RectangleTransform* GetFillRect() const { return m_FillRect.Get(); }
    void SetFillRect(RectangleTransform* r);
    RectangleTransform* GetHandleRect() const { return m_HandleRect.Get(); }
    void SetHandleRect(RectangleTransform* r);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;

    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    // Where the pointer positions the value: the handle's parent, else the fill's, else itself.
    RectangleTransform* DragArea() const;
    bool CanDrag(const PointerEventData& e) const;

    float m_MinValue = 0;
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    ControlDirection m_Direction = ControlDirection::LeftToRight;
    Ref<RectangleTransform> m_FillRect;
    Ref<RectangleTransform> m_HandleRect;
    Vector2 m_Offset; // the grip on the handle, in the drag area's units
};

} // namespace Engine
