#pragma once
// Keys, touches and the mouse as seen by the current frame. Tests and the player inject events
// with the Queue* functions (any thread); they are applied in the input stage of the next
// frame, in the order queued.
//
// Per frame: GetKeyDown is true in the frame the key went down, GetKeyUp in the frame it went
// up (a down and an up queued for the same frame make both true, GetKey false). A touch that
// began or moved and gets no event in the next frame becomes Stationary; an ended or cancelled
// touch is reported in one frame and gone in the next. While simulateMouseWithTouches is on
// (default), the first touch also drives the mouse position and button 0.
//
// Text typed on a keyboard reaches the engine as UTF-8 through QueueText and is read back for
// one frame from GetInputString, in the order typed; Backspace and Return keys pressed while
// text is typed appear there as '\b' and '\n' (what an input field edits with). A frame keeps
// at most kMaxInputString bytes of it; the rest of a flood is dropped, whole characters only.

#include "platform/engine/KeyCode.h"
#include "platform/engine/Touch.h"
#include "platform/engine/Vector3.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine
{

class Input
{
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();

    static int GetTouchCount();
    // Throws std::out_of_range for an index outside 0..touchCount-1.
    static Touch GetTouch(int index);
    static bool GetTouchSupported() { return true; }
    static bool GetMultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    static Vector3 GetMousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 GetMouseScrollDelta();
    static const std::string& GetInputString();
    static constexpr size_t kMaxInputString = 1024;
    static bool GetSimulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool simulate);

    // Injection.
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);
    // Down in the next frame and up in the one after it.
    static void QueueKeyPress(KeyCode key);
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void QueueMouseMove(Vector2 position);
    static void QueueMouseButton(int button, bool down);
    static void QueueScroll(Vector2 delta);
    // UTF-8 text typed (a character or a composed string); "\b" and "\n" for the editing keys.
    static void QueueText(std::string_view utf8);

    // Frame loop: applies the queue (input stage).
    static void ApplyQueuedEvents();
    static void Reset();
};

} // namespace Engine
