#pragma once
// What event handlers receive. BaseEventData is shared by every event (Use marks it handled);
// PointerEventData describes one pointer (a finger, or the mouse with a button) across its
// press, drag and release; AxisEventData is a navigation move. RaycastResult is one hit.

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"

#include <vector>

namespace Engine
{

class Camera;
class Canvas;
class EventSystem;
class Graphic;

// Handles, not pointers: pointer data keeps its last hit across frames, and what was hit may
// be destroyed since.
struct RaycastResult
{
    Ref<SceneObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    Ref<Camera> camera;
    int depth = 0;
    int sortingOrder = 0;
    int index = 0; // place in the hit list, 0 = topmost
    Vector2 screenPosition;
    bool IsValid() const { return static_cast<bool>(gameObject); }
    void Clear() { *this = RaycastResult(); }
};

class BaseEventData
{
public:
    explicit BaseEventData(EventSystem* system = nullptr) : m_System(system) {}
    virtual ~BaseEventData() = default;

    void Use() { m_Used = true; }
    bool IsUsed() const { return m_Used; }
    void Reset() { m_Used = false; }
    EventSystem* GetEventSystem() const { return m_System; }
    // The event system's selected object (null without an event system).
    SceneObject* GetSelectedObject() const;

private:
    EventSystem* m_System;
    bool m_Used = false;
};

class PointerEventData : public BaseEventData
{
public:
    enum class InputButton
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };

    using BaseEventData::BaseEventData;

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    double clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> lastPress;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<SceneObject>> hovered;
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
};

enum class MoveDirection
{
    Left,
    Up,
    Right,
    Down,
    None,
};

class AxisEventData : public BaseEventData
{
public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

} // namespace Engine
