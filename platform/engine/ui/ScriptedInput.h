#pragma once
// Scripted touches and keys for headless runs: the player's --input FILE. The text format is
// in docs/formats.md ("Scripted input"). Parse reads it (every error names its line); Attach
// makes the frame loop feed each event to Input so that it is applied in its frame.
//
// Positions are resolved when a step is queued, not when the file is read: the render size
// changes during start-up, and a step that names a scene object by its path finds it where it
// is in the frame the step runs.

#include "platform/engine/KeyCode.h"
#include "platform/engine/Vector2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class SceneObject;

class ScriptedInput
{
public:
    enum class Action
    {
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Press,
        Drag,
        Key,
        KeyDown,
        KeyUp,
        Scroll,
        Mouse,
        MouseDown,
        MouseUp,
        Text,
    };
    struct Step
    {
        bool byFrame = true;
        int64_t frame = 0; // frames counted from 1 (the first frame run)
        double time = 0;   // unscaled seconds since start
        Action action = Action::Tap;
        int id = 0;           // finger id, or mouse button
        Vector2 position;     // pixels as written (scroll: the delta)
        bool fromTop = false; // y counts down from the top of the render size
        std::string target;   // a scene object's path; its centre replaces `position`
        Vector2 offset;       // drag: the distance moved, in pixels as written
        double seconds = 0;   // press: how long it is held; drag: how long the move takes
        KeyCode key = KeyCode::None;
        std::string text; // typed text (the text step)
        int line = 0;
        bool sent = false;
    };

    // Replaces the steps; false with `error` ("line N: ...") on the first bad line.
    bool Parse(std::string_view text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    const std::vector<Step>& GetSteps() const { return m_Steps; }

    // Queues into Input every step due by `frame` or `time` that was not queued yet (and the
    // releases and moves of taps, presses and drags begun before). Call before running the
    // frame it is for.
    void QueueDue(int64_t frame, double time);
    bool IsFinished() const { return m_Next >= m_Steps.size() && m_Held.empty(); }

    // Queues what is due for the first frame now, then does so for each next frame at the end
    // of every frame. The object must outlive the frames it drives (or be Detached). While
    // attached, a scripted press that reaches no handler is logged as a warning.
    void Attach();
    void Detach();

    // The active scene object a step's path names: the object at that path from a root, else
    // the first (in hierarchy order) named by the last segment whose ancestors include the
    // other segments' objects in that order ("List/Row7/Buy" finds List/Container/Row7/Buy).
    // Null when none is active.
    static SceneObject* FindTarget(std::string_view path);
    // The centre of the object's rectangle in screen pixels from the bottom-left; false when it
    // has no rectangle.
    static bool TargetCentre(SceneObject* object, Vector2& centre);

private:
    // A finger put down by a tap, a press or a drag, released (and moved) in later frames.
    struct Held
    {
        Step step;
        Vector2 start;
        Vector2 end;
        double startTime = 0;
        bool arrived = false;
    };
    // A press this object queued in the coming frame, checked against what the event system hit.
    struct Pending
    {
        int line;
        int64_t frame;
        int id;
        Vector2 position;
    };

    bool Resolve(const Step& step, int64_t frame, Vector2& position) const;
    void QueueHeld(double time);
    void OnPress(int pointerId, Vector2 position, SceneObject* hit, bool handled);

    std::vector<Step> m_Steps;
    size_t m_Next = 0;
    std::vector<Held> m_Held;
    std::vector<Pending> m_Pending;
    int m_Hook = -1;
    bool m_Listening = false;
};

} // namespace Engine
