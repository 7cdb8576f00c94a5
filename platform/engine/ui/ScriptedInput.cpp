/*
 * Turns a text script into steps and hands each one to Input shortly before the frame it is meant
 * for. Parse fills a local list and replaces the stored steps only when the whole text is good, so
 * a failed parse leaves the earlier script and its progress intact. Attach queues the first
 * frame's steps at once, then a frame hook calls QueueDue for the frame that follows. Each step
 * carries a sent flag so that it is queued once, and m_Next skips the finished part at the front.
 * A tap takes two calls: the press in one, the release in the next.
 */
#include "platform/engine/ui/ScriptedInput.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Engine
{

namespace
{
// The whole string must be consumed, so "1.5x" fails, and so do infinity, NaN and numbers too
// large for a double.
bool Number(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

struct ActionName
{
    const char* name;
    ScriptedInput::Action action;
    int args; // numbers after the action (keys take a name instead)
};
// An args of -1 marks the actions that take a key name. For a tap, 2 is the minimum, since Parse
// also accepts a finger id as a third number.
const ActionName s_Actions[] = {
    {"down", ScriptedInput::Action::Down, 3},       {"move", ScriptedInput::Action::Move, 3},
    {"up", ScriptedInput::Action::Up, 3},           {"cancel", ScriptedInput::Action::Cancel, 3},
    {"tap", ScriptedInput::Action::Tap, 2},         {"key", ScriptedInput::Action::Key, -1},
    {"keydown", ScriptedInput::Action::KeyDown, -1}, {"keyup", ScriptedInput::Action::KeyUp, -1},
    {"scroll", ScriptedInput::Action::Scroll, 2},   {"mouse", ScriptedInput::Action::Mouse, 2},
    {"mousedown", ScriptedInput::Action::MouseDown, 1}, {"mouseup", ScriptedInput::Action::MouseUp, 1},
};
} // namespace

bool ScriptedInput::Parse(std::string_view text, std::string& error)
{
    std::vector<Step> steps;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    bool fromTop = false;
    while (std::getline(in, line))
    {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on whitespace also drops the carriage return of Windows line endings.
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (w[0] == "origin")
        {
            if (w.size() != 2 || (w[1] != "top-left" && w[1] != "bottom-left"))
                return fail("expected 'origin top-left' or 'origin bottom-left'");
            // Applies to the lines after it only, so a script may switch origin part way through.
            fromTop = w[1] == "top-left";
            continue;
        }
        Step s;
        s.line = number;
        const std::string& when = w[0];
        double t;
        // A lone "f" falls through to the time branch and is rejected there as a bad number.
        if (when.size() > 1 && when[0] == 'f')
        {
            // The upper limit keeps the value within the whole numbers a double holds exactly, and
            // well inside int64_t for the cast below.
            if (!Number(when.substr(1), t) || t < 1 || t != std::floor(t) || t > 1e15)
                return fail("frame '" + when + "' is not a whole number from 1");
            s.byFrame = true;
            s.frame = int64_t(t);
        }
        else
        {
            // The trailing s is optional: "1.5s" and "1.5" both mean 1.5. A lone "s" leaves an
            // empty string, which Number rejects.
            std::string secs = when.back() == 's' ? when.substr(0, when.size() - 1) : when;
            if (!Number(secs, t) || t < 0)
                return fail("time '" + when + "' is not a number of seconds (or fN for a frame)");
            s.byFrame = false;
            s.time = t;
        }
        if (w.size() < 2)
            return fail("an action is missing");
        const ActionName* a = nullptr;
        for (const ActionName& candidate : s_Actions)
            if (w[1] == candidate.name)
                a = &candidate;
        if (!a)
            return fail("unknown action '" + w[1] + "'");
        s.action = a->action;
        // The check for a missing action above guarantees at least two words, so this cannot wrap
        // around.
        size_t given = w.size() - 2;
        if (a->args < 0)
        {
            if (given != 1)
                return fail("'" + w[1] + "' takes a key name");
            s.key = KeyCodeFromName(w[2]);
            if (s.key == KeyCode::None)
                return fail("unknown key '" + w[2] + "'");
        }
        else
        {
            // A tap may name its finger after the position.
            bool optionalId = a->action == Action::Tap && given == 3;
            if (given != size_t(a->args) && !optionalId)
                return fail("'" + w[1] + "' takes " + std::to_string(a->args) + " numbers");
            std::vector<double> v(given);
            for (size_t i = 0; i < given; ++i)
                if (!Number(w[2 + i], v[i]))
                    return fail("'" + w[2 + i] + "' is not a number");
            // Runs on the double before the cast to int, so an id such as 1.5 is refused rather
            // than cut down to 1.
            auto checkId = [&](double id, int max) { return id >= 0 && id <= max && id == std::floor(id); };
            switch (a->action)
            {
            case Action::Down:
            case Action::Move:
            case Action::Up:
            case Action::Cancel:
                if (!checkId(v[0], 9))
                    return fail("finger id must be 0..9");
                s.id = int(v[0]);
                s.position = {float(v[1]), float(v[2])};
                break;
            case Action::Tap:
                if (optionalId && !checkId(v[2], 9))
                    return fail("finger id must be 0..9");
                s.id = optionalId ? int(v[2]) : 0;
                s.position = {float(v[0]), float(v[1])};
                break;
            case Action::Scroll:
            case Action::Mouse:
                s.position = {float(v[0]), float(v[1])};
                break;
            case Action::MouseDown:
            case Action::MouseUp:
                if (!checkId(v[0], 2))
                    return fail("mouse button must be 0, 1 or 2");
                s.id = int(v[0]);
                break;
            default:
                break;
            }
            // Scroll holds a delta and the mouse buttons hold no position, so neither may be
            // flipped.
            bool positional = a->action != Action::Scroll && a->action != Action::MouseDown && a->action != Action::MouseUp;
            // On a screen 720 high, a y of 100 from the top becomes 620 from the bottom. The
            // height is read while parsing, so a later resize does not move steps already read.
            if (fromTop && positional)
                s.position.y = float(Screen::GetHeight()) - s.position.y;
        }
        steps.push_back(s);
    }
    // Frame steps and time steps each keep their order; the two kinds interleave as they come due.
    m_Steps = std::move(steps);
    std::stable_sort(m_Steps.begin(), m_Steps.end(), [](const Step& a, const Step& b) {
        if (a.byFrame != b.byFrame)
            return false;
        return a.byFrame ? a.frame < b.frame : a.time < b.time;
    });
    // Progress belongs to the old steps, so it restarts here and their unreleased taps are
    // forgotten.
    m_Next = 0;
    m_PendingTaps.clear();
    return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ImageFile::ReadFile(path, bytes, error))
        return false;
    // The bytes have no terminating zero, so the length is passed along with the pointer.
    if (!Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void ScriptedInput::QueueDue(int64_t frame, double time)
{
    // Releases go out before the loop below adds new taps; in the other order a tap would begin
    // and end in the same call. A tap due in frame 5 is pressed by the call for frame 5 and
    // released by the call for frame 6, at the same position.
    for (const Step& tap : m_PendingTaps)
        Input::QueueTouch(tap.id, TouchPhase::Ended, tap.position);
    m_PendingTaps.clear();
    // Steps are checked in file order among those not yet sent; frame and time steps may
    // interleave, so scan all of them once.
    for (size_t i = m_Next; i < m_Steps.size(); ++i)
    {
        Step& s = m_Steps[i];
        if (s.sent)
            continue;
        // Comparing with <= lets a step whose moment was passed over still go out late. The small
        // margin absorbs rounding in summed times: ten additions of 0.1 give slightly less than 1,
        // yet a step at 1 must still be due.
        bool due = s.byFrame ? s.frame <= frame : s.time <= time + 1e-9;
        if (!due)
            continue;
        switch (s.action)
        {
        case Action::Down:
            Input::QueueTouch(s.id, TouchPhase::Began, s.position);
            break;
        case Action::Move:
            Input::QueueTouch(s.id, TouchPhase::Moved, s.position);
            break;
        case Action::Up:
            Input::QueueTouch(s.id, TouchPhase::Ended, s.position);
            break;
        case Action::Cancel:
            Input::QueueTouch(s.id, TouchPhase::Canceled, s.position);
            break;
        case Action::Tap:
            Input::QueueTouch(s.id, TouchPhase::Began, s.position);
            m_PendingTaps.push_back(s);
            break;
        case Action::Key:
            Input::QueueKeyPress(s.key);
            break;
        case Action::KeyDown:
            Input::QueueKeyDown(s.key);
            break;
        case Action::KeyUp:
            Input::QueueKeyUp(s.key);
            break;
        case Action::Scroll:
            Input::QueueScroll(s.position);
            break;
        case Action::Mouse:
            Input::QueueMouseMove(s.position);
            break;
        case Action::MouseDown:
            Input::QueueMouseButton(s.id, true);
            break;
        case Action::MouseUp:
            Input::QueueMouseButton(s.id, false);
            break;
        }
        s.sent = true;
    }
    // Stops at the first unsent step. Later steps may already be sent, and their flag keeps the
    // loop above from repeating them. IsFinished relies on this reaching the end.
    while (m_Next < m_Steps.size() && m_Steps[m_Next].sent)
        ++m_Next;
}

void ScriptedInput::Attach()
{
    // Removes an earlier hook first, so attaching twice does not leave two hooks feeding the same
    // steps.
    Detach();
    QueueDue(Time::GetFrameCount() + 1, Time::GetUnscaledTime());
    m_Hook = FrameLoop::AddHook(FrameStage::Destroy, "ScriptedInput", [this] {
        // The next frame's time is not known yet, so it is predicted: exact with a fixed step,
        // otherwise estimated from the last frame's length. At time 1.00 with a step of 0.02,
        // everything up to 1.02 is queued.
        double step = FrameLoop::GetFixedStep() > 0 ? FrameLoop::GetFixedStep() : Time::GetUnscaledDeltaTime();
        QueueDue(Time::GetFrameCount() + 1, Time::GetUnscaledTime() + step);
    }, 1 << 20);
}

void ScriptedInput::Detach()
{
    // A negative value means no hook is installed, so calling this repeatedly does nothing more.
    if (m_Hook >= 0)
        FrameLoop::RemoveHook(m_Hook);
    m_Hook = -1;
}

} // namespace Engine
