/*
 * Plays a text script of touch, mouse, key, scroll and text steps into the input queue. Parsing
 * turns each line into a step; once attached, a frame hook near the end of each frame queues what
 * is due for the next one. Taps, presses and drags stay in a held list that later frames move and
 * release. Each press is also remembered for a moment, so that the event system's report can be
 * matched to its script line and a warning logged if nothing handled it. Load a script before
 * attaching, because attaching queues the first steps at once.
 */
#include "platform/engine/ui/ScriptedInput.h"

#include "platform/base/Escapes.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectangleUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Engine
{

namespace
{
constexpr double kDefaultDragSeconds = 0.25;

// Accepts the word only if strtod consumes all of it, so "12px" fails. The finite check rejects
// "inf", "nan" and values too large for a double.
bool Number(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

std::string Text(Vector2 v)
{
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ')';
    return out.str();
}

// The words of one step after its time, read left to right; each reader names what it
// expected when the words do not fit.
class Words
{
public:
    // Keeps a reference to the word list, which must outlive this object. Parse starts it at index
    // 2, past the time and the action.
    Words(const std::vector<std::string>& w, size_t first, std::string action)
        : m_W(w), m_I(first), m_Action(std::move(action))
    {
    }
    bool Done() const { return m_I >= m_W.size(); }
    std::string& Error() { return m_Error; }

    // The index moves on only after a successful read, so an error message can quote the word that
    // failed.
    bool Value(double& v, const char* what)
    {
        if (Done())
            return Fail("'" + m_Action + "' needs " + what);
        if (!Number(m_W[m_I], v))
            return Fail("'" + m_W[m_I] + "' is not a number");
        ++m_I;
        return true;
    }
    bool Whole(int& v, int max, const char* what)
    {
        double d;
        if (!Value(d, what))
            return false;
        // The range is tested before the conversion to int, which would be undefined for a value
        // that does not fit.
        if (d < 0 || d > max || d != std::floor(d))
            return Fail(std::string(what) + " must be 0.." + std::to_string(max));
        v = int(d);
        return true;
    }
    bool Seconds(double& v)
    {
        if (!Value(v, "a number of seconds"))
            return false;
        return v >= 0 || Fail("a duration cannot be negative");
    }
    // X Y in pixels, or @PATH naming a scene object.
    bool Position(ScriptedInput::Step& s)
    {
        // Lines are split at white space and cut at '#', so a path can contain neither.
        if (!Done() && !m_W[m_I].empty() && m_W[m_I][0] == '@')
        {
            s.target = m_W[m_I].substr(1);
            ++m_I;
            if (s.target.empty() || s.target == "/")
                return Fail("'@' must be followed by the path of a scene object");
            return true;
        }
        double x, y;
        if (!Value(x, "a position (X Y or @PATH)") || !Value(y, "a position (X Y or @PATH)"))
            return false;
        s.position = {float(x), float(y)};
        return true;
    }
    bool Key(KeyCode& key)
    {
        if (Done())
            return Fail("'" + m_Action + "' takes a key name");
        key = KeyCodeFromName(m_W[m_I]);
        if (key == KeyCode::None)
            return Fail("unknown key '" + m_W[m_I] + "'");
        ++m_I;
        return true;
    }
    // The bad word is looked up only when one is left, which keeps the index in range.
    bool End() { return Done() || Fail("'" + m_Action + "' has too many arguments ('" + m_W[m_I] + "' and after)"); }
    bool Fail(std::string why)
    {
        m_Error = std::move(why);
        return false;
    }

private:
    const std::vector<std::string>& m_W;
    size_t m_I;
    std::string m_Action;
    std::string m_Error;
};

using Reader = bool (*)(Words& w, ScriptedInput::Step& s);

// The readers chain with &&, so reading stops at the first word that does not fit and its message
// is the one reported.
bool FingerAndPosition(Words& w, ScriptedInput::Step& s)
{
    return w.Whole(s.id, 9, "finger id") && w.Position(s) && w.End();
}
// With no words left, the step keeps the finger id it already has.
bool OptionalFinger(Words& w, ScriptedInput::Step& s) { return w.Done() || w.Whole(s.id, 9, "finger id"); }

bool ReadTap(Words& w, ScriptedInput::Step& s) { return w.Position(s) && OptionalFinger(w, s) && w.End(); }
// The duration is required and comes before the finger: "press 100 200 0.5 3" holds finger 3 for
// half a second.
bool ReadPress(Words& w, ScriptedInput::Step& s)
{
    return w.Position(s) && w.Seconds(s.seconds) && OptionalFinger(w, s) && w.End();
}
bool ReadDrag(Words& w, ScriptedInput::Step& s)
{
    double dx, dy;
    if (!w.Position(s) || !w.Value(dx, "the distance DX DY") || !w.Value(dy, "the distance DX DY"))
        return false;
    s.offset = {float(dx), float(dy)};
    s.seconds = kDefaultDragSeconds;
    // A fifth number is always the duration, so a finger can be given only after one: "drag 100
    // 200 50 0 0.5 3" moves finger 3 by 50 in half a second, while "drag 100 200 50 0" uses the
    // default time.
    if (!w.Done() && !w.Seconds(s.seconds))
        return false;
    return OptionalFinger(w, s) && w.End();
}
bool ReadKey(Words& w, ScriptedInput::Step& s) { return w.Key(s.key) && w.End(); }
bool ReadDelta(Words& w, ScriptedInput::Step& s)
{
    // The delta is stored in the step's position, where the scroll case of QueueDue reads it.
    double dx, dy;
    if (!w.Value(dx, "the delta DX DY") || !w.Value(dy, "the delta DX DY"))
        return false;
    s.position = {float(dx), float(dy)};
    return w.End();
}
bool ReadMouse(Words& w, ScriptedInput::Step& s) { return w.Position(s) && w.End(); }
bool ReadButton(Words& w, ScriptedInput::Step& s) { return w.Whole(s.id, 2, "mouse button") && w.End(); }

struct ActionName
{
    const char* name;
    ScriptedInput::Action action;
    Reader read;
    bool positional; // its position counts from the chosen origin
};
// Parse looks up words here and ActionWord turns actions back into words for warnings, so a new
// action needs a row with a unique name.
const ActionName s_Actions[] = {
    {"down", ScriptedInput::Action::Down, FingerAndPosition, true},
    {"move", ScriptedInput::Action::Move, FingerAndPosition, true},
    {"up", ScriptedInput::Action::Up, FingerAndPosition, true},
    {"cancel", ScriptedInput::Action::Cancel, FingerAndPosition, true},
    {"tap", ScriptedInput::Action::Tap, ReadTap, true},
    {"press", ScriptedInput::Action::Press, ReadPress, true},
    {"drag", ScriptedInput::Action::Drag, ReadDrag, true},
    {"key", ScriptedInput::Action::Key, ReadKey, false},
    {"keydown", ScriptedInput::Action::KeyDown, ReadKey, false},
    {"keyup", ScriptedInput::Action::KeyUp, ReadKey, false},
    {"scroll", ScriptedInput::Action::Scroll, ReadDelta, false},
    {"mouse", ScriptedInput::Action::Mouse, ReadMouse, true},
    {"mousedown", ScriptedInput::Action::MouseDown, ReadButton, false},
    {"mouseup", ScriptedInput::Action::MouseUp, ReadButton, false},
    {"text", ScriptedInput::Action::Text, nullptr, false}, // reads its quoted text itself
};

// Quotes and backslashes need no entry, because QuotedText keeps an escaped character it does not
// find here.
constexpr Base::Escapes kEscapes({{'\n', 'n'}, {'\t', 't'}});

// The quoted text after the action word: "..." with \" \\ \n \t escapes, nothing after it.
bool QuotedText(const std::string& line, const std::string& when, const std::string& action, std::string& out)
{
    // Searches for the action only after the time word, then skips blanks to the opening quote.
    // The raw line is used because splitting it into words would lose the spacing inside the text.
    size_t at = line.find(action, line.find(when) + when.size());
    size_t open = at == std::string::npos ? at : line.find_first_not_of(" \t", at + action.size());
    if (open == std::string::npos || line[open] != '"')
        return false;
    out.clear();
    for (size_t i = open + 1; i < line.size(); ++i)
    {
        char c = line[i];
        // The first unescaped quote ends the text. A carriage return may follow it, so files with
        // Windows line ends are accepted.
        if (c == '"')
            return line.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        if (c == '\\' && i + 1 < line.size())
        {
            // Any other escaped character stands for itself.
            char e = line[++i];
            int raw = kEscapes.Read(e);
            c = raw < 0 ? e : static_cast<char>(raw);
        }
        out += c;
    }
    // The line ended before a closing quote.
    return false;
}

// Drops a comment: from a '#' outside the quotes of a text step.
void StripComment(std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        // Quote tracking lets a text step contain '#'. The escape branch skips the character after
        // a backslash, so \" does not end the quoted part.
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '\\' && quoted)
            ++i;
        else if (line[i] == '#' && !quoted)
        {
            line.erase(i);
            return;
        }
    }
}
} // namespace

bool ScriptedInput::Parse(std::string_view text, std::string& error)
{
    // Steps collect in a local list, so a script that fails to parse leaves the previous one
    // untouched.
    std::vector<Step> steps;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    bool fromTop = false;
    while (std::getline(in, line))
    {
        ++number;
        StripComment(line);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        // Applies to the lines after it until another origin line; before the first one, positions
        // count from the bottom left.
        if (w[0] == "origin")
        {
            if (w.size() != 2 || (w[1] != "top-left" && w[1] != "bottom-left"))
                return fail("expected 'origin top-left' or 'origin bottom-left'");
            fromTop = w[1] == "top-left";
            continue;
        }
        Step s;
        s.line = number;
        const std::string& when = w[0];
        double t;
        if (when.size() > 1 && when[0] == 'f')
        {
            // Frames start at 1. The upper limit keeps the value in the range where a double holds
            // whole numbers exactly and the conversion to int64_t cannot overflow.
            if (!Number(when.substr(1), t) || t < 1 || t != std::floor(t) || t > 1e15)
                return fail("frame '" + when + "' is not a whole number from 1");
            s.byFrame = true;
            s.frame = int64_t(t);
        }
        else
        {
            // The trailing 's' is optional, so "1.5s" and "1.5" mean the same. A lone "s" leaves
            // an empty string, which Number rejects.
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
        s.fromTop = fromTop && a->positional;
        Words args(w, 2, w[1]);
        // Text must be handled before the general call, because its table entry has no reader to
        // call.
        if (a->action == Action::Text)
        {
            if (!QuotedText(line, w[0], w[1], s.text))
                return fail("'text' takes one text in double quotes");
        }
        else if (!a->read(args, s))
            return fail(args.Error());
        steps.push_back(s);
    }
    // Frame steps and time steps each keep their order; the two kinds interleave as they come due.
    m_Steps = std::move(steps);
    std::stable_sort(m_Steps.begin(), m_Steps.end(), [](const Step& a, const Step& b) {
        if (a.byFrame != b.byFrame)
            return false;
        return a.byFrame ? a.frame < b.frame : a.time < b.time;
    });
    m_Next = 0;
    m_Held.clear();
    m_Pending.clear();
    return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string& error)
{
    // A generous bound for a text of steps: a name that points at something endless fails.
    constexpr size_t kMaxInputBytes = size_t(64) << 20;
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path, bytes, kMaxInputBytes, error) != FileReadStatus::Ok)
        return false;
    if (!Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

namespace
{
// Empty segments are dropped, so leading, trailing and doubled slashes make no difference here.
// The views point into the path, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path)
{
    std::vector<std::string_view> out;
    while (!path.empty())
    {
        size_t slash = path.find('/');
        if (std::string_view name = path.substr(0, slash); !name.empty())
            out.push_back(name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return out;
}

// The object is named by the last segment, and the others name its ancestors in order, each
// above the one after it (other objects may sit between them).
bool Matches(Transform* t, const std::vector<std::string_view>& segments)
{
    // Needs at least one segment; FindTarget returns earlier when there are none.
    if (t->GetSceneObject()->GetName() != segments.back())
        return false;
    Transform* up = t->GetParent();
    // Climbs from the second-last segment to the first: "Menu/Play" matches
    // Canvas/Menu/Panel/Play. Taking the nearest matching ancestor leaves the most ancestors for
    // the remaining names, so no backtracking is needed.
    for (size_t i = segments.size() - 1; i-- > 0;)
    {
        while (up && up->GetSceneObject()->GetName() != segments[i])
            up = up->GetParent();
        if (!up)
            return false;
        // Steps past the match, so one object cannot stand for two segments.
        up = up->GetParent();
    }
    return true;
}

SceneObject* FindMatching(Transform* t, const std::vector<std::string_view>& segments)
{
    // An inactive object hides its whole subtree from the search. Otherwise the first match in
    // depth-first order wins, a parent before its children.
    if (!t->GetSceneObject()->IsActiveInHierarchy())
        return nullptr;
    if (Matches(t, segments))
        return t->GetSceneObject();
    for (Transform* c : t->GetChildren())
        if (SceneObject* found = FindMatching(c, segments))
            return found;
    return nullptr;
}

std::string PathOf(SceneObject* o)
{
    std::string path;
    for (Transform* t = o->GetTransform(); t; t = t->GetParent())
        path = t->GetSceneObject()->GetName() + (path.empty() ? "" : "/" + path);
    return path;
}

const char* ActionWord(ScriptedInput::Action a)
{
    for (const ActionName& n : s_Actions)
        if (n.action == a)
            return n.name;
    return "step";
}
} // namespace

SceneObject* ScriptedInput::FindTarget(std::string_view path)
{
    bool rooted = !path.empty() && path.front() == '/';
    std::vector<std::string_view> segments = Segments(path);
    // Also reached by a path of slashes alone, such as "//", which the parser lets through.
    if (segments.empty())
        return nullptr;
    std::vector<SceneObject*> roots;
    for (int i = 0; i < Scene::GetCount(); ++i)
        Scene::GetAt(i).GetRootObjects(roots);
    Scene::GetSurvivors().GetRootObjects(roots);
    // A full path from a root wins over a path that only ends the same way.
    for (SceneObject* rootObject : roots)
        if (Transform* root = rootObject->GetTransform(); rootObject->GetName() == segments.front())
        {
            // The root's own name is already matched, so Find gets the remainder:
            // "Canvas/Menu/Play" looks for "Menu/Play" under Canvas.
            std::string rest;
            for (size_t i = 1; i < segments.size(); ++i)
                rest += std::string(i > 1 ? "/" : "") + std::string(segments[i]);
            Transform* t = segments.size() == 1 ? root : root->Find(rest);
            if (t && t->GetSceneObject()->IsActiveInHierarchy())
                return t->GetSceneObject();
        }
    // A leading slash demands the full path from a root, so the looser search is skipped.
    if (rooted)
        return nullptr;
    for (SceneObject* root : roots)
        if (SceneObject* found = FindMatching(root->GetTransform(), segments))
            return found;
    return nullptr;
}

bool ScriptedInput::TargetCentre(SceneObject* object, Vector2& centre)
{
    RectangleTransform* rect = object ? object->GetRectangleTransform() : nullptr;
    if (!rect)
        return false;
    // The canvas supplies the camera for the projection; a null camera means overlay, where world
    // units are screen pixels.
    Canvas* canvas = Canvas::FindFor(rect);
    centre = RectangleUtility::GetScreenRect(*rect, canvas ? canvas->GetDrawCamera() : nullptr).Center();
    // A centre that is not finite counts as having no position on screen, and Resolve then skips
    // the step.
    return std::isfinite(centre.x) && std::isfinite(centre.y);
}

bool ScriptedInput::Resolve(const Step& s, int64_t frame, Vector2& position) const
{
    if (s.target.empty())
    {
        // Against the render size of the frame the step runs in: start-up may change it.
        position = s.position;
        // Input positions count from the bottom: y 100 from the top on a screen 1080 high becomes
        // 980. A target's centre needs no such flip, as it is already in screen space.
        if (s.fromTop)
            position.y = float(Screen::GetHeight()) - position.y;
        return true;
    }
    SceneObject* object = FindTarget(s.target);
    if (!object || !TargetCentre(object, position))
    {
        Log::Warning("scripted input line " + std::to_string(s.line) + " (frame " + std::to_string(frame) +
                     "): " + ActionWord(s.action) + " skipped: " +
                     (object ? "'" + s.target + "' has no rectangle on screen"
                             : "no active scene object at '" + s.target + "'"));
        return false;
    }
    // Sent all the same (a drag may start off screen on purpose), but said: a tap there reaches
    // nothing an author can see.
    if (position.x < 0 || position.y < 0 || position.x > float(Screen::GetWidth()) ||
        position.y > float(Screen::GetHeight()))
        Log::Warning("scripted input line " + std::to_string(s.line) + " (frame " + std::to_string(frame) + "): '" +
                     s.target + "' is off the screen, its centre at " + Text(position));
    return true;
}

void ScriptedInput::QueueHeld(double time)
{
    // The index advances only when nothing is erased, because erasing moves the next entry into
    // the current place.
    for (size_t i = 0; i < m_Held.size();)
    {
        Held& h = m_Held[i];
        bool release = false;
        switch (h.step.action)
        {
        case Action::Press:
            // The small tolerance keeps rounding in summed frame times from delaying the release
            // by a frame.
            release = time + 1e-9 >= h.startTime + h.step.seconds;
            break;
        case Action::Drag:
        {
            // Moves in every frame until the end is reached, released in the frame after.
            if (h.arrived)
            {
                release = true;
                break;
            }
            // A drag of 0.25 seconds begun at 1.0 with frames of 0.1 is at 0.4 of the way at 1.1,
            // 0.8 at 1.2, the end at 1.3, and is released at 1.4. A zero duration jumps to the end
            // in the first frame after the press.
            double span = h.step.seconds > 0 ? (time - h.startTime) / h.step.seconds : 1.0;
            float f = float(std::clamp(span, 0.0, 1.0));
            h.arrived = f >= 1;
            Input::QueueTouch(h.step.id, TouchPhase::Moved, h.arrived ? h.end : h.start + (h.end - h.start) * f);
            break;
        }
        // A tap is released in the first frame after its press.
        default:
            release = true;
            break;
        }
        if (release)
        {
            Input::QueueTouch(h.step.id, TouchPhase::Ended, h.end);
            m_Held.erase(m_Held.begin() + ptrdiff_t(i));
        }
        else
        {
            ++i;
        }
    }
}

void ScriptedInput::QueueDue(int64_t frame, double time)
{
    // Presses queued for the frame before have been seen by the event system by now.
    m_Pending.clear();
    // Held touches go first, so a finger released in this frame has its end queued before a new
    // step presses it again. It also means a touch begun below is not moved or released until the
    // next call.
    QueueHeld(time);
    // Steps are checked in file order among those not yet sent; frame and time steps may
    // interleave, so scan all of them once.
    for (size_t i = m_Next; i < m_Steps.size(); ++i)
    {
        Step& s = m_Steps[i];
        if (s.sent)
            continue;
        // A step whose exact frame or time was passed over is still sent, late, in the next call.
        // The tolerance absorbs rounding in the summed time.
        bool due = s.byFrame ? s.frame <= frame : s.time <= time + 1e-9;
        if (!due)
            continue;
        // Marked before the target is looked up, so a step whose target is missing is skipped
        // once, not retried in each frame.
        s.sent = true;
        Vector2 at = s.position;
        bool positional = s.action != Action::Scroll && s.action != Action::MouseDown && s.action != Action::MouseUp &&
                          s.action != Action::Key && s.action != Action::KeyDown && s.action != Action::KeyUp;
        if (positional && !Resolve(s, frame, at))
            continue;
        auto press = [&] {
            Input::QueueTouch(s.id, TouchPhase::Began, at);
            // Remembers the press under its script line so that OnPress can match the event
            // system's report to it.
            m_Pending.push_back({s.line, frame, s.id, at});
        };
        switch (s.action)
        {
        case Action::Down:
            press();
            break;
        case Action::Move:
            Input::QueueTouch(s.id, TouchPhase::Moved, at);
            break;
        case Action::Up:
            Input::QueueTouch(s.id, TouchPhase::Ended, at);
            break;
        case Action::Cancel:
            Input::QueueTouch(s.id, TouchPhase::Canceled, at);
            break;
        case Action::Tap:
        case Action::Press:
        case Action::Drag:
        {
            press();
            Vector2 offset = s.offset;
            // Resolve has turned the start position into bottom-up pixels, but the distance is
            // still as written: a DY of 50 from the top must become -50 to move down the screen.
            // This applies to a target start as well.
            if (s.fromTop)
                offset.y = -offset.y;
            // Stores a copy of the step with its start, its end and the time it began, from which
            // QueueHeld works out later moves.
            m_Held.push_back({s, at, at + offset, time});
            break;
        }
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
            Input::QueueMouseMove(at);
            break;
        case Action::MouseDown:
            Input::QueueMouseButton(s.id, true);
            break;
        case Action::MouseUp:
            Input::QueueMouseButton(s.id, false);
            break;
        case Action::Text:
            Input::QueueText(s.text);
            break;
        }
    }
    // Passes the leading run of sent steps only. If the first step waits for frame 100 and the
    // second is sent at 0.5 seconds, the index stays at the first, and the sent flag keeps the
    // second from repeating.
    while (m_Next < m_Steps.size() && m_Steps[m_Next].sent)
        ++m_Next;
}

void ScriptedInput::OnPress(int pointerId, Vector2 position, SceneObject* hit, bool handled)
{
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
    {
        // Matches finger and position to within a tenth of a pixel, so touches from another source
        // are normally ignored.
        if (it->id != pointerId || (it->position - position).SqrMagnitude() > 0.01f)
            continue;
        if (!handled)
            Log::Warning("scripted input line " + std::to_string(it->line) + " (frame " + std::to_string(it->frame) +
                         "): the touch at " + Text(position) + " reached no handler (" +
                         (hit ? "it hit '" + PathOf(hit) + "'" : "nothing is there") + ")");
        // Forgets the press whether or not it was handled, so it is reported at most once.
        // Returning at once matters, because the erase invalidates the iterator.
        m_Pending.erase(it);
        return;
    }
}

void ScriptedInput::Attach()
{
    // Detaching first means a second call cannot leave two hooks or two listeners behind.
    Detach();
    EventSystem::pressed.Add(Delegate<void(int, Vector2, SceneObject*, bool)>::Member(this, &ScriptedInput::OnPress));
    m_Listening = true;
    // The next frame's start time: a fixed step says it exactly; otherwise the last frame's
    // length is the best guess.
    QueueDue(Time::GetFrameCount() + 1, Time::GetUnscaledTime() + std::max(0.0, FrameLoop::GetFixedStep()));
    // The hook captures this object, which must stay alive at the same address until Detach.
    m_Hook = FrameLoop::AddHook(
        FrameStage::Destroy, "ScriptedInput",
        [this] {
            double step = FrameLoop::GetFixedStep() > 0 ? FrameLoop::GetFixedStep() : Time::GetUnscaledDeltaTime();
            // Runs at the end of a frame on behalf of the next one: when the frame count is 4,
            // steps for f5 are queued.
            QueueDue(Time::GetFrameCount() + 1, Time::GetUnscaledTime() + step);
        },
        1 << 20);
}

void ScriptedInput::Detach()
{
    // The -1 marks that no hook is set, so a repeated call does nothing. Sent flags are left
    // alone, and a later Attach goes on with the steps still waiting.
    if (m_Hook >= 0)
        FrameLoop::RemoveHook(m_Hook);
    m_Hook = -1;
    if (m_Listening)
        EventSystem::pressed.Remove(
            Delegate<void(int, Vector2, SceneObject*, bool)>::Member(this, &ScriptedInput::OnPress));
    m_Listening = false;
}

} // namespace Engine
