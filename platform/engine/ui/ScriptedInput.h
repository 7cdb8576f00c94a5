#pragma once
// Scripted touches and keys for headless runs: the player's --input FILE. The text format is
// in docs/formats.md ("Scripted input"). Parse reads it (every error names its line); Attach
// makes the frame loop feed each event to Input so that it is applied in its frame.

#include "platform/engine/KeyCode.h"
#include "platform/engine/Vector2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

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
        Key,
        KeyDown,
        KeyUp,
        Scroll,
        Mouse,
        MouseDown,
        MouseUp,
    };
    struct Step
    {
        bool byFrame = true;
        int64_t frame = 0; // frames counted from 1 (the first frame run)
        double time = 0;   // unscaled seconds since start
        Action action = Action::Tap;
        int id = 0;        // finger id, or mouse button
        Vector2 position;  // pixels from the bottom-left corner (scroll: the delta)
        KeyCode key = KeyCode::None;
        int line = 0;
        bool sent = false;
    };

    // Replaces the steps; false with `error` ("line N: ...") on the first bad line.
    bool Parse(std::string_view text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    const std::vector<Step>& GetSteps() const { return m_Steps; }

    // Queues into Input every step due by `frame` or `time` that was not queued yet (and the
    // releases of taps queued before). Call before running the frame it is for.
    void QueueDue(int64_t frame, double time);
    bool IsFinished() const { return m_Next >= m_Steps.size() && m_PendingTaps.empty(); }

    // Queues what is due for the first frame now, then does so for each next frame at the end
    // of every frame. The object must outlive the frames it drives (or be Detached).
    void Attach();
    void Detach();

private:
    std::vector<Step> m_Steps;
    size_t m_Next = 0;
    std::vector<Step> m_PendingTaps;
    int m_Hook = -1;
};

} // namespace Engine
