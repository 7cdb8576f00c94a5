#pragma once
// The drag-and-fling base of the framework's scrolling lists. It sits on a list's viewport and
// moves one child rectangle, the content, along one axis by its anchored position: pointer
// drags and wheel steps move it, it may be pulled past its edges against a rubber band and
// springs back, and after release it glides on with exponential deceleration. Every change of
// position reaches the derived list through OnPositionChanged; the lists assign the content,
// extend the frame step (LateUpdate) and do the nested-scroll hand-over with the helpers below.
//
// The scroller is a canvas element (it registers for a layout rebuild when enabled, to take
// its first bounds after layout) and a layout element and group that has no say in layout.
//
// It may own a scrollbar: the bar then shows the position along the scrolling axis (its value
// the normalized position, its size the viewport's share of the content) and dragging the bar
// scrolls the content.

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/Scrollbar.h"

#include <array>

namespace Orvia
{

class UIScroller : public Engine::Component,
                   public Engine::IInitializePotentialDragHandler,
                   public Engine::IBeginDragHandler,
                   public Engine::IDragHandler,
                   public Engine::IEndDragHandler,
                   public Engine::IScrollHandler,
                   public Engine::ICanvasElement,
                   public Engine::ILayoutElement,
                   public Engine::ILayoutGroup
{
    ENGINE_TYPE(UIScroller, Engine::Component, "Orvia.UIScroller")

public:
    // The value doubles as the axis index (0 = x, 1 = y).
    enum class Direction
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class MovementType
    {
        Elastic = 0,
        Clamped = 1,
    };
    // Receives the normalized position.
    using OnValueChanged = Engine::Delegate<void(float)>;

    // An axis-aligned box by centre and extents (half sizes).
    struct Box
    {
        Engine::Vector3 center;
        Engine::Vector3 extents;

        Box() = default;
        Box(Engine::Vector3 centre, Engine::Vector3 size) : center(centre), extents(size * 0.5f) {}
        Engine::Vector3 Min() const { return center - extents; }
        Engine::Vector3 Max() const { return center + extents; }
        Engine::Vector3 Size() const { return extents * 2.0f; }
        void SetSize(Engine::Vector3 size) { extents = size * 0.5f; }
        // Equal within the tolerance of ApproximatelyEqual, centre and extents alike.
        bool ApproximatelyEquals(const Box& other) const;
    };

    UIScroller();

    // Raised by the derived lists with the normalized position.
    OnValueChanged onValueChanged;

    Engine::RectangleTransform* GetContent() const { return m_Content.Get(); }

    // 0..1 along the scrolling axis. Vertical: 1 is the start (content top at the viewport's
    // top), 0 the end; horizontal: 0 is the start (left edges together), 1 the end. Setting
    // moves the content (not clamped) unless the move would be 0.01 or less.
    virtual float GetNormalizedPosition();
    virtual void SetNormalizedPosition(float value);

    // Pointer events from the event system; scripts may call them to hand an event on. Drag
    // handlers act for the primary button only; the wheel takes any event.
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnScroll(Engine::PointerEventData& data) override;

    // Canvas element: bounds are taken at the post-layout stage; other stages do nothing.
    void Rebuild(Engine::CanvasUpdate stage) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Engine::Transform* GetElementTransform() const override { return GetTransform(); }
    bool IsElementDestroyed() const override { return IsDestroyRequested(); }

    // Layout element and group with no opinion: the scroller never drives its parent's layout.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float GetMinWidth() const override { return -1; }
    float GetPreferredWidth() const override { return -1; }
    float GetFlexibleWidth() const override { return -1; }
    float GetMinHeight() const override { return -1; }
    float GetPreferredHeight() const override { return -1; }
    float GetFlexibleHeight() const override { return -1; }
    int GetLayoutPriority() const override { return -1; }
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

    // Enabled and active, with content.
    virtual bool IsActive() const;

    // The scrollbar kept in step with the position (null: none).
    Engine::Scrollbar* GetScrollbar() const { return m_Scrollbar.Get(); }
    void SetScrollbar(Engine::Scrollbar* bar);

    // A copy keeps the designer values and the nested parent, so cells made from a cell
    // template hand their gestures to the same list.
    void CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject) override;

    // Designer values (stored with templates as direction, movementType, elasticity, inertia,
    // decelerationRate and scrollSensitivity).
    Direction GetDirection() const { return m_Direction; }
    void SetDirection(Direction d) { m_Direction = d; }
    MovementType GetMovementType() const { return m_MovementType; }
    void SetMovementType(MovementType t) { m_MovementType = t; }
    float GetElasticity() const { return m_Elasticity; }
    void SetElasticity(float seconds) { m_Elasticity = seconds; }
    bool GetInertia() const { return m_Inertia; }
    void SetInertia(bool inertia) { m_Inertia = inertia; }
    float GetDecelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float rate) { m_DecelerationRate = rate; }
    float GetScrollSensitivity() const { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float s) { m_ScrollSensitivity = s; }

    // The enclosing list's object for nested scrolling. Lists set it on the first scroller of
    // each cell template (LinkNested); the scroller itself never forwards.
    Engine::SceneObject* GetNestedParent() const { return m_Parent.Get(); }
    void SetNestedParent(Engine::SceneObject* parent);
    // Gives the first scroller in `cellTemplate` (itself and inactive descendants included)
    // `list` as its nested parent; returns that scroller, or null when there is none.
    static UIScroller* LinkNested(Engine::SceneObject* cellTemplate, Engine::SceneObject* list);

    // The whole velocity of the content's anchored position, units per second.
    Engine::Vector2 GetVelocity2D() const { return m_Velocity; }
    bool IsDragging() const { return m_Dragging; }
    // The dominant direction of the last drag's first movement.
    Direction GetBeginDragDirection() const { return m_BeginDragDirection; }

    // The pull applied for an overshoot: below viewSize for any pull, 0 for an empty view.
    static float RubberDelta(float overStretching, float viewSize);
    // The critically damped spring step; updates `velocity` in place.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
    // The engine's vector equality: squared distance below 1e-10.
    static bool ApproximatelyEqual(Engine::Vector2 a, Engine::Vector2 b);
    static bool ApproximatelyEqual(Engine::Vector3 a, Engine::Vector3 b);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectangleTransformDimensionsChanged() override;
    // The frame step; derived lists run it first and then add their own work.
    void LateUpdate() override;

    void SetContent(Engine::RectangleTransform* content) { m_Content = content; }
    // A new content for a derived list: "Container", child of the viewport, anchored for the
    // current direction (see AnchorContainer). Null without a viewport.
    Engine::RectangleTransform* CreateContainer();
    // Along the top edge for a vertical list, the left edge for a horizontal one; pivot top
    // left, no offsets, unit scale.
    static void AnchorContainer(Engine::RectangleTransform& container, Direction direction);
    virtual void SetContentAnchoredPosition(Engine::Vector2 position);
    // Every reported change of position or bounds, with the normalized position.
    virtual void OnPositionChanged(float val) { (void)val; }

    float GetVelocity() const { return m_Velocity[int(m_Direction)]; }
    void SetVelocity(float v) { m_Velocity[int(m_Direction)] = v; }

    // Marks the viewport's layout for rebuild (when active); SetDirtyCaching also registers
    // the scroller for a layout rebuild.
    void SetDirty();
    void SetDirtyCaching();

    void UpdateBounds();
    void EnsureLayoutHasRebuilt();
    float GetNormalizedPositionOnAxis(int axis);
    void SetNormalizedPositionOnAxis(float value, int axis);
    Engine::Vector2 CalculateOffset(Engine::Vector2 delta) const;

    // Nested scrolling, for the drag handlers of derived lists. Each returns true when the event
    // went to the nested parent instead of this scroller (which then must not handle it).
    // Touch-down goes to both: the caller handles it itself as well.
    void HandOnPotentialDrag(Engine::PointerEventData& eventData);
    // Decides the gesture's direction from the event's movement (ties vertical).
    bool HandOnBeginDrag(Engine::PointerEventData& eventData);
    // Drag, end-drag and wheel: handed on while the gesture runs across this scroller's axis.
    bool HandOn(Engine::EventTriggerType kind, Engine::PointerEventData& eventData);

    Direction m_Direction = Direction::Vertical;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 20.0f;

    Engine::Ref<Engine::RectangleTransform> m_SelfRect;
    bool m_Dragging = false;
    Engine::Vector2 m_Velocity;
    Engine::Vector2 m_PointerStartLocalCursor;
    Engine::Vector2 m_ContentStartPosition;
    Box m_ContentBounds;
    Box m_ViewBounds;
    Engine::Vector2 m_PrevPosition;
    Box m_PrevContentBounds;
    Box m_PrevViewBounds;
    bool m_HasRebuiltLayout = false;
    Direction m_BeginDragDirection = Direction::Horizontal;
    Engine::Ref<Engine::SceneObject> m_Parent;

private:
    Box GetBounds();
    void UpdatePrevData();
    bool HandOn(Engine::EventTriggerType kind, Engine::PointerEventData& eventData, bool across);
    bool IsPrimary(const Engine::PointerEventData& e) const
    {
        return e.button == Engine::PointerEventData::InputButton::Left;
    }

    // Shows the position on the scrollbar (without its event).
    void UpdateScrollbar();
    void OnScrollbarValue(float value);

    Engine::Ref<Engine::RectangleTransform> m_Content;
    std::array<Engine::Vector3, 4> m_Corners{};
    bool m_HandingOn = false;
    Engine::Ref<Engine::Scrollbar> m_Scrollbar;
    Engine::Delegate<void(float)> m_ScrollbarListener;
    bool m_FromScrollbar = false;
};

} // namespace Orvia
