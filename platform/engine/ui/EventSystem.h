#pragma once
// The pointer event system. Each frame (its Update) it turns the frame's touches (or, without
// touches, the mouse) into pointer events: hits are found over every canvas's hit-target
// graphics in drawing order, topmost first (RaycastAll); press, release and click go to the
// handlers found by bubbling up from the hit object; a press that moves past the drag
// threshold (pixels) begins a drag on the nearest drag handler; release ends it and drops on
// what is under the pointer. Keys: arrows send Move, Return Submit and Escape Cancel to the
// selected object, which also gets UpdateSelected every frame. Every mouse button reaches the
// handlers with its button; controls act on the left one.
//
// Tests and tools can drive it directly with PointerDown/PointerMove/PointerUp/Scroll, which
// act at once (outside the frame loop too).

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/ui/EventData.h"

#include <map>

namespace Engine
{

class EventSystem : public Component
{
    ENGINE_TYPE(EventSystem, Component, "EventSystem")

public:
    EventSystem();

    // The enabled event system (the last one enabled), or null.
    static EventSystem* GetCurrent();

    int GetPixelDragThreshold() const { return m_DragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_DragThreshold = pixels < 0 ? 0 : pixels; }
    bool GetSendNavigationEvents() const { return m_SendNavigation; }
    void SetSendNavigationEvents(bool v) { m_SendNavigation = v; }
    // Seconds between presses that count as one multi-click.
    static constexpr double kMultiClickTime = 0.3;

    SceneObject* GetCurrentSelected() const { return m_Selected.Get(); }
    // Deselect on the old object, then Select on the new one. Refused (logged) while a
    // selection change is running.
    void SetSelectedGameObject(SceneObject* selected, BaseEventData* data = nullptr);
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Every hit under the point, topmost first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const;

    // Direct drive. Pointer ids are the touch finger ids (the mouse buttons are -1 left, -2 right,
    // -3 middle).
    void PointerDown(Vector2 position, int pointerId = 0,
                     PointerEventData::InputButton button = PointerEventData::InputButton::Left);
    void PointerMove(Vector2 position, int pointerId = 0);
    void PointerUp(Vector2 position, int pointerId = 0);
    void Scroll(Vector2 position, Vector2 delta, int pointerId = -1);
    // The state of a pointer that is down or hovering (null when none).
    PointerEventData* GetPointerData(int pointerId);

    // Raised at every press with the pointer id, its position, the topmost object hit (null:
    // none) and whether a handler took the press, its click or its drag.
    static inline Event<int, Vector2, SceneObject*, bool> pressed;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PointerEventData& Pointer(int id);
    void Raycast(PointerEventData& data);
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, SceneObject* newEnter);
    void ProcessTouches();
    void ProcessMouse();
    void ProcessKeys();

    int m_DragThreshold = 10;
    bool m_SendNavigation = true;
    bool m_SelectionGuard = false;
    bool m_HadTouch = false;
    Vector2 m_LastMouse;
    Ref<SceneObject> m_Selected;
    std::map<int, PointerEventData> m_Pointers;
    mutable std::vector<RaycastResult> m_Hits;
};

} // namespace Engine
