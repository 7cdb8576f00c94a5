#pragma once
// A control that shows and sets a position 0..1 with a handle whose length is `size` (0..1)
// of its container (the handle's parent). Dragging the handle moves it with the pointer;
// pressing the container beside the handle pages one `size` towards the pointer; arrow keys
// along its direction step by a tenth (or one step). numberOfSteps above 1 snaps the value to
// that many positions. onValueChanged gets the new value after every change. Scroll views may
// own one and keep it in step with their content.

#include "platform/engine/Delegate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/ControlDirection.h"
#include "platform/engine/ui/Selectable.h"

namespace Engine
{

class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler
{
    ENGINE_TYPE(Scrollbar, Selectable, "Scrollbar")

public:
    Event<float> onValueChanged;

    float GetValue() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float GetSize() const { return m_Size; }
    void SetSize(float s);
    int GetNumberOfSteps() const { return m_Steps; }
    void SetNumberOfSteps(int steps);
    ControlDirection GetDirection() const { return m_Direction; }
    void SetDirection(ControlDirection d);
    RectangleTransform* GetHandleRect() const { return m_HandleRect.Get(); }
    void SetHandleRect(RectangleTransform* r);
    bool IsDragging() const { return m_Dragging; }

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;

    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(float v, bool notify);
    float Snap(float v) const;
    void UpdateVisuals();
    RectangleTransform* Container() const;
    bool CanDrag(const PointerEventData& e) const;

    float m_Value = 0;
    float m_Size = 0.2f;
    int m_Steps = 0;
    ControlDirection m_Direction = ControlDirection::LeftToRight;
    Ref<RectangleTransform> m_HandleRect;
    bool m_Dragging = false;
    Vector2 m_Offset; // the grip on the handle from its centre
};

} // namespace Engine
