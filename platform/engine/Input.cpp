/*
 * Turns injected key, touch, mouse, scroll and text events into the per-frame state that the
 * getters report. The Queue* functions append to a queue under a lock; ApplyQueuedEvents clears
 * what lasted for one frame, takes the whole queue in one swap and replays it in order. The
 * getters read the same shared InputState without the lock, so key, touch and mouse answers hold
 * still between two applies. Driving the mouse from touches comes last, once the frame's touches
 * are settled.
 */
#include "platform/engine/Input.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <bitset>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine
{

namespace
{
constexpr int s_KeyCount = static_cast<int>(KeyCode::Last);
constexpr int s_MouseButtons = 3;

// One queued event; `kind` decides which other fields matter, and for Scroll `position` carries
// the delta. The Queue* functions fill it with positional braces, so reordering the fields breaks
// them.
struct InputEvent
{
    enum class Kind
    {
        KeyDown,
        KeyUp,
        KeyPress,
        Touch,
        MouseMove,
        MouseButton,
        Scroll,
        Text,
    } kind;
    int code = 0; // key, finger or button
    TouchPhase phase = TouchPhase::Began;
    Vector2 position = {};
    bool down = false;
    std::string text = {};
};

// `queueMutex` guards `queue` alone. The other fields are used without a lock, so getters and
// setters belong on the thread that runs ApplyQueuedEvents.
struct InputState
{
    // `held` lasts across frames; `down` and `up` mark changes and live for one frame.
    std::bitset<s_KeyCount> held, down, up;
    std::vector<Touch> touches;
    Vector3 mousePosition;
    bool mouseHeld[s_MouseButtons] = {};
    bool mouseDown[s_MouseButtons] = {};
    bool mouseUp[s_MouseButtons] = {};
    Vector2 scroll;
    std::string inputString;
    bool multiTouch = true;
    bool simulateMouse = true;
    std::mutex queueMutex;
    std::vector<InputEvent> queue;
    std::vector<InputEvent> applying; // swapped with the queue: no allocation in steady state
};

// Built on first use, so an event queued while other statics are still being constructed finds it
// ready.
InputState& S()
{
    static InputState s_State;
    return s_State;
}

// Code 0 and the bound itself are refused; the bitsets are indexed with [], which checks nothing.
bool ValidKey(KeyCode key) { return static_cast<int>(key) > 0 && static_cast<int>(key) < s_KeyCount; }
bool ValidButton(int b) { return b >= 0 && b < s_MouseButtons; }

void Queue(InputEvent e)
{
    InputState& s = S();
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(std::move(e));
}

// Marks the down edge only on a real change, so repeated events for a held key do not make
// GetKeyDown true again.
void KeyDown(InputState& s, int k)
{
    if (!s.held[k])
    {
        s.held[k] = true;
        s.down[k] = true;
    }
}

void KeyUp(InputState& s, int k)
{
    if (s.held[k])
    {
        s.held[k] = false;
        s.up[k] = true;
    }
}

// Appends what fits of `text` without cutting a UTF-8 sequence in two.
void AppendText(std::string& out, const std::string& text)
{
    // The inner min keeps the unsigned subtraction from wrapping. With 1022 bytes in `out` and a
    // three-byte character to add, room and take are 2; text[2] and text[1] are continuation
    // bytes, so take falls to 0 and nothing is added.
    size_t room = Input::kMaxInputString - std::min(out.size(), Input::kMaxInputString);
    size_t take = std::min(room, text.size());
    if (take < text.size())
        while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80)
            --take;
    out.append(text, 0, take);
}

void ApplyTouch(InputState& s, const InputEvent& e)
{
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.code; });
    if (e.phase == TouchPhase::Began)
    {
        if (it != s.touches.end())
            s.touches.erase(it); // a finger cannot be down twice: the new touch replaces it
        // The refused finger gets no entry, so its later moves and its lift are ignored by the
        // check below.
        if (!s.multiTouch && !s.touches.empty())
            return;
        Touch t;
        t.fingerId = e.code;
        t.position = e.position;
        t.deltaTime = Time::GetUnscaledDeltaTime();
        t.phase = TouchPhase::Began;
        s.touches.push_back(t);
        return;
    }
    if (it == s.touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled)
        return; // moving or lifting a finger that is not down
    // Adds up over the frame: a touch moved from x 10 to 14 and then to 17 reports 4 + 3 = 7.
    it->deltaPosition += e.position - it->position;
    it->position = e.position;
    it->deltaTime = Time::GetUnscaledDeltaTime();
    if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary)
    {
        if (it->phase != TouchPhase::Began) // a touch that began this frame reports Began first
            it->phase = e.phase;
    }
    else
    {
        // The entry stays listed with its final phase so the frame can see it; the next
        // ApplyQueuedEvents erases it.
        it->phase = e.phase;
    }
}
} // namespace

bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().held[static_cast<int>(key)]; }
bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && S().down[static_cast<int>(key)]; }
bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && S().up[static_cast<int>(key)]; }
bool Input::AnyKey() { return S().held.any(); }
bool Input::AnyKeyDown() { return S().down.any(); }

int Input::GetTouchCount() { return static_cast<int>(S().touches.size()); }

// Returns a copy. Indices shift when ended touches are erased, so follow a finger across frames by
// fingerId, not by index.
Touch Input::GetTouch(int index)
{
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("Index out of bounds: touch " + std::to_string(index) + " of " +
                                std::to_string(touches.size()));
    return touches[index];
}

bool Input::GetMultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }
Vector3 Input::GetMousePosition() { return S().mousePosition; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().mouseUp[b]; }
Vector2 Input::GetMouseScrollDelta() { return S().scroll; }
// The reference stays valid, but the next ApplyQueuedEvents rewrites the text behind it; copy it
// to keep it longer.
const std::string& Input::GetInputString() { return S().inputString; }
bool Input::GetSimulateMouseWithTouches() { return S().simulateMouse; }
void Input::SetSimulateMouseWithTouches(bool simulate) { S().simulateMouse = simulate; }

void Input::QueueKeyDown(KeyCode key)
{
    // Checked before queuing because ApplyQueuedEvents indexes the key state with the code as it
    // is.
    if (ValidKey(key))
        Queue({InputEvent::Kind::KeyDown, static_cast<int>(key), {}, {}, false});
}

void Input::QueueKeyUp(KeyCode key)
{
    if (ValidKey(key))
        Queue({InputEvent::Kind::KeyUp, static_cast<int>(key), {}, {}, false});
}

void Input::QueueKeyPress(KeyCode key)
{
    if (ValidKey(key))
        Queue({InputEvent::Kind::KeyPress, static_cast<int>(key), {}, {}, false});
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position)
{
    InputEvent e{InputEvent::Kind::Touch, fingerId, {}, {}, false};
    e.phase = phase;
    e.position = position;
    Queue(e);
}

void Input::QueueMouseMove(Vector2 position)
{
    InputEvent e{InputEvent::Kind::MouseMove, 0, {}, {}, false};
    e.position = position;
    Queue(e);
}

void Input::QueueMouseButton(int button, bool down)
{
    // The button later indexes plain arrays of three, so a bad number must not enter the queue.
    if (!ValidButton(button))
        return;
    InputEvent e{InputEvent::Kind::MouseButton, button, {}, {}, false};
    e.down = down;
    Queue(e);
}

void Input::QueueScroll(Vector2 delta)
{
    InputEvent e{InputEvent::Kind::Scroll, 0, {}, {}, false};
    e.position = delta;
    Queue(e);
}

void Input::QueueText(std::string_view utf8)
{
    if (utf8.empty())
        return;
    InputEvent e{InputEvent::Kind::Text, 0, {}, {}, false};
    e.text.assign(utf8.substr(0, kMaxInputString));
    Queue(std::move(e));
}

// Order matters: last frame's edges, scroll and text go first, then ended touches, and the
// surviving touches are set to Stationary with no movement. Only then are new events applied, so a
// touch without one keeps those values.
void Input::ApplyQueuedEvents()
{
    InputState& s = S();
    s.inputString.clear();
    s.down.reset();
    s.up.reset();
    for (int b = 0; b < s_MouseButtons; ++b)
        s.mouseDown[b] = s.mouseUp[b] = false;
    s.scroll = Vector2::Zero();
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches)
    {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::Zero();
    }
    {
        // `applying` is empty here, so the queue gets back an empty vector with its old capacity.
        // The lock covers only the swap, and other threads can queue while events are applied.
        std::lock_guard lock(s.queueMutex);
        s.applying.swap(s.queue);
    }
    for (const InputEvent& e : s.applying)
    {
        switch (e.kind)
        {
        case InputEvent::Kind::KeyDown:
            KeyDown(s, e.code);
            break;
        case InputEvent::Kind::KeyUp:
            KeyUp(s, e.code);
            break;
        case InputEvent::Kind::KeyPress:
        {
            // The up goes into the live queue, not the batch being walked, so it is applied on the
            // next call and the key reads as held for this frame. Taking the lock here is possible
            // only because the swap has already released this non-recursive mutex.
            KeyDown(s, e.code);
            std::lock_guard lock(s.queueMutex);
            s.queue.push_back({InputEvent::Kind::KeyUp, e.code, {}, {}, false});
            break;
        }
        case InputEvent::Kind::Touch:
            ApplyTouch(s, e);
            break;
        case InputEvent::Kind::MouseMove:
            s.mousePosition = Vector3(e.position.x, e.position.y, 0.0f);
            break;
        case InputEvent::Kind::MouseButton:
            // Edges follow changes of the held state. A down and an up in one batch leave
            // mouseDown and mouseUp both true and mouseHeld false.
            if (e.down && !s.mouseHeld[e.code])
                s.mouseHeld[e.code] = s.mouseDown[e.code] = true;
            else if (!e.down && s.mouseHeld[e.code])
            {
                s.mouseHeld[e.code] = false;
                s.mouseUp[e.code] = true;
            }
            break;
        case InputEvent::Kind::Scroll:
            s.scroll += e.position;
            break;
        case InputEvent::Kind::Text:
            AppendText(s.inputString, e.text);
            break;
        }
    }
    s.applying.clear();
    // Runs after the batch, so the first touch's position wins over a MouseMove of the same frame.
    // A finger that moves up to the front once the first entry has been erased is no longer Began:
    // it moves the pointer but does not press the button.
    if (s.simulateMouse && !s.touches.empty())
    {
        const Touch& t = s.touches.front();
        s.mousePosition = Vector3(t.position.x, t.position.y, 0.0f);
        if (t.phase == TouchPhase::Began && !s.mouseHeld[0])
            s.mouseHeld[0] = s.mouseDown[0] = true;
        else if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && s.mouseHeld[0])
        {
            s.mouseHeld[0] = false;
            s.mouseUp[0] = true;
        }
    }
}

// Also drops events queued but not yet applied, including the up half of a key press. `applying`
// needs no clearing, since ApplyQueuedEvents leaves it empty.
void Input::Reset()
{
    InputState& s = S();
    s.held.reset();
    s.down.reset();
    s.up.reset();
    s.touches.clear();
    s.mousePosition = Vector3::Zero();
    for (int b = 0; b < s_MouseButtons; ++b)
        s.mouseHeld[b] = s.mouseDown[b] = s.mouseUp[b] = false;
    s.scroll = Vector2::Zero();
    s.inputString.clear();
    s.multiTouch = true;
    s.simulateMouse = true;
    std::lock_guard lock(s.queueMutex);
    s.queue.clear();
}

} // namespace Engine
