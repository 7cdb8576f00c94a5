/*
 * Plays tweens and callbacks from one time line. The building methods keep the items sorted by
 * start time and the length up to date, and they work until the sequence starts or is nested
 * itself. Advance then maps the playhead through the sequence's ease to a time on that line and
 * lets Move carry the items there, forwards or backwards, while Jump repositions them silently
 * where a loop restarts. Callbacks can end or alter the sequence, so Move reports whether it is
 * still the same one, and Advance stops if not.
 */
#include "platform/tween/SequenceObject.h"

#include "platform/engine/Log.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace TweenEngine::Detail
{
namespace
{
// Negative times become 0, while NaN and infinities throw, as they would break the sorting and the
// length.
double CheckTime(double seconds, const char* what)
{
    if (std::isnan(seconds) || std::isinf(seconds))
        throw std::invalid_argument(std::string(what) + " must be a finite number");
    return seconds < 0.0 ? 0.0 : seconds;
}
} // namespace

void SequenceObject::ResetSettings()
{
    TweenObject::ResetSettings();
    // Set after the base reset so that it holds whatever the base chooses. A sequence's ease bends
    // the time of all its items together.
    m_Ease = Ease::Linear;
    m_Items.clear();
    m_Length = 0.0;
    m_LastStart = 0.0;
    m_Fresh = true;
}

void SequenceObject::ReleaseResources()
{
    TweenObject::ReleaseResources();
    m_Items.clear();
}

// A parent has stored this sequence's span in its own item, so a later change would leave that end
// time stale.
void SequenceObject::CheckOpen() const
{
    if (m_StartupDone)
        throw std::logic_error("a sequence cannot change once it has started");
    if (m_Parent)
        throw std::logic_error("a sequence cannot change once it is nested in another sequence");
}

void SequenceObject::AddItem(Item item)
{
    // Upper bound places an item behind those with the same start, so equal times play in the
    // order they were added: a new 1 in 0, 1, 1, 2 goes to index 3.
    auto it = std::upper_bound(m_Items.begin(), m_Items.end(), item.start,
                               [](double s, const Item& i) { return s < i.start; });
    m_Items.insert(it, std::move(item));
}

// Moves all items equally, which keeps them sorted. m_Duration is left to the callers.
void SequenceObject::Shift(double by)
{
    for (Item& i : m_Items)
    {
        i.start += by;
        i.end += by;
    }
    m_Length += by;
    m_LastStart += by;
}

// Checks come first, so a rejected tween is left unchanged. A tween inserted at 2 with a span of 3
// occupies 2..5 and extends the length to at least 5.
void SequenceObject::Insert(double at, TweenObject* tween)
{
    CheckOpen();
    at = CheckTime(at, "an insert position");
    if (!tween || !tween->m_Active)
        throw std::invalid_argument("only a live tween can be added to a sequence");
    if (tween == this)
        throw std::invalid_argument("a sequence cannot contain itself");
    if (tween->m_Parent)
        throw std::invalid_argument("the tween is already nested in a sequence");
    if (tween->m_Manager != m_Manager)
        throw std::invalid_argument("the tween belongs to another tween manager");
    // An endless tween has no finite end to store in the item.
    if (tween->m_Loops < 0)
    {
        Engine::Log::Warning("An endless tween added to a sequence plays one loop");
        tween->m_Loops = 1;
    }
    // A speed becomes a duration at startup, but the item's end is needed now.
    if (tween->m_IsSpeedBased && !tween->m_StartupDone)
    {
        Engine::Log::Warning("A speed-based tween added to a sequence takes its speed as its duration");
        tween->m_IsSpeedBased = false;
    }
    // From here on the parent drives the tween, so it leaves the manager's list and is put back to
    // its beginning.
    m_Manager->Unlist(tween);
    tween->m_Parent = this;
    tween->SetHead(0.0, Playhead{});
    tween->m_IsBackwards = false;
    tween->m_IsPlaying = true;
    tween->m_StartFired = false;
    tween->m_ElapsedDelay = 0.0f;
    tween->m_DelayComplete = true;
    AddItem(Item{at, at + tween->Span(), tween, nullptr});
    m_Length = std::max(m_Length, at + tween->Span());
    // Remembered for Join, which starts the next tween at the same time.
    m_LastStart = at;
    m_Duration = static_cast<float>(m_Length);
}

// A callback is an item of zero length. It leaves m_LastStart alone, so Join still lines up with
// the last tween.
void SequenceObject::InsertCallback(double at, Engine::Action callback)
{
    CheckOpen();
    at = CheckTime(at, "an insert position");
    AddItem(Item{at, at, nullptr, std::move(callback)});
    m_Length = std::max(m_Length, at);
    m_Duration = static_cast<float>(m_Length);
}

void SequenceObject::Join(TweenObject* tween) { Insert(m_LastStart, tween); }

void SequenceObject::Prepend(TweenObject* tween)
{
    CheckOpen();
    if (!tween || !tween->m_Active || tween == this || tween->m_Parent)
    {
        Insert(0.0, tween); // throws the matching error
        return;
    }
    // Insert cuts an endless tween down to one loop, but that happens after the shift, so one loop
    // is counted here: a delay of 1 and a duration of 2 shift by 3.
    double span = tween->m_Loops < 0 ? double(tween->m_Delay) + tween->m_Duration : tween->Span();
    Shift(span);
    Insert(0.0, tween);
}

void SequenceObject::PrependCallback(Engine::Action callback)
{
    CheckOpen();
    // Goes straight to the front; AddItem would place it behind other items at 0.
    m_Items.insert(m_Items.begin(), Item{0.0, 0.0, nullptr, std::move(callback)});
}

void SequenceObject::AppendInterval(double seconds)
{
    CheckOpen();
    // Only the length grows, so the pause is plain empty time and Join still uses the last tween's
    // start.
    m_Length += CheckTime(seconds, "an interval");
    m_Duration = static_cast<float>(m_Length);
}

void SequenceObject::PrependInterval(double seconds)
{
    CheckOpen();
    Shift(CheckTime(seconds, "an interval"));
    m_Duration = static_cast<float>(m_Length);
}

// Nested tweens end together with the sequence that drives them.
void SequenceObject::OnDying()
{
    for (Item& i : m_Items)
    {
        if (i.tween)
            i.tween->Die();
    }
}

bool SequenceObject::Startup()
{
    m_Duration = static_cast<float>(m_Length);
    m_Fresh = true;
    return true;
}

// Move takes its direction from these eased times, not from the playhead, so an ease that dips can
// run items backwards while the playhead advances.
double SequenceObject::Visual(const Playhead& p) const { return double(m_Duration) * double(EasedFraction(p)); }

// Callbacks fire when their time lies after v0 and up to v1, so moves 0 to 1 and 1 to 2 fire one
// at 1 once; `includeEdge` adds v0 itself. A false result means the sequence was changed or ended
// on the way, and the caller must not go on.
bool SequenceObject::Move(double v0, double v1, MoveMode mode, bool includeEdge)
{
    uint32_t generation = m_Generation, version = m_Version;
    size_t n = m_Items.size();
    if (v1 >= v0)
    {
        for (size_t k = 0; k < n; ++k)
        {
            Item& item = m_Items[k];
            if (item.tween)
            {
                // A forward move leaves alone what it does not reach and what was passed before:
                // both are already where they belong.
                if (item.start > v1 || item.end < v0)
                    continue;
                // The child gets its own local time: an item starting at 2 receives 3 when the
                // sequence is at 5.
                item.tween->MoveFromParent(v1 - item.start, mode);
            }
            else if (mode.internal && (item.start > v0 || (includeEdge && item.start == v0)) && item.start <= v1)
            {
                Invoke(item.callback);
            }
            else
            {
                continue;
            }
            // Checked before the next access to m_Items, since what just ran may have emptied or
            // altered the list.
            if (!IsSame(generation, version))
                return false;
        }
    }
    else
    {
        // Backwards the items run in reverse order, so the later of two overlapping tweens is
        // undone first.
        for (size_t k = n; k-- > 0;)
        {
            Item& item = m_Items[k];
            if (item.tween)
            {
                if (item.end < v1 || item.start > v0)
                    continue;
                item.tween->MoveFromParent(v1 - item.start, mode);
            }
            else if (mode.internal && (item.start < v0 || (includeEdge && item.start == v0)) && item.start >= v1)
            {
                Invoke(item.callback);
            }
            else
            {
                continue;
            }
            if (!IsSame(generation, version))
                return false;
        }
    }
    return true;
}

// Rewinds tweens that start after v, last one first, then places the others in order. Where
// several drive the same value, the latest one started by v has the final word.
void SequenceObject::Jump(double v)
{
    MoveMode silent{false, false};
    for (size_t k = m_Items.size(); k-- > 0;)
    {
        if (m_Items[k].tween && m_Items[k].start > v)
            m_Items[k].tween->MoveFromParent(v - m_Items[k].start, silent);
    }
    for (Item& item : m_Items)
    {
        if (item.tween && item.start <= v)
            item.tween->MoveFromParent(v - item.start, silent);
    }
}

void SequenceObject::Advance(const Playhead& from, const Playhead& to, MoveMode mode)
{
    double d = m_Duration;
    bool silent = !mode.own && !mode.internal;
    bool forward = to.loop > from.loop || (to.loop == from.loop && to.position >= from.position);
    if (d <= 0.0)
    {
        // Everything sits at 0: reaching the end passes it all.
        if (to.end)
            Move(0.0, 0.0, mode, true);
        else
            Jump(0.0);
        m_Fresh = !to.end;
        return;
    }
    if (from.loop == to.loop)
    {
        // The range in Move leaves out its starting time, so callbacks at 0 need the edge. m_Fresh
        // allows that once, and is cleared before Move because Move can run callbacks.
        bool edge = forward && m_Fresh && from.position == 0.0;
        if (forward)
            m_Fresh = false;
        if (!Move(Visual(from), Visual(to), mode, edge))
            return;
    }
    else if (forward)
    {
        bool edge = m_Fresh && from.position == 0.0;
        m_Fresh = false;
        // Crossing loops finishes the old one and then enters the new one; loops skipped in
        // between are not played. With a linear ease, a restarting loop and a length of 4, going
        // from 3 to 1 in the next loop moves 3 to 4, jumps to 0 and moves 0 to 1.
        Playhead loopEnd{from.loop, d, false};
        if (!Move(Visual(from), Visual(loopEnd), mode, edge))
            return;
        Playhead loopStart{to.loop, 0.0, false};
        double vs = Visual(loopStart), ve = Visual(loopEnd);
        // If the new loop begins at the time where the old one ended, there is nothing to
        // reposition, and callbacks on that edge have already had their turn.
        bool jumped = vs != ve;
        if (jumped)
            Jump(vs);
        if (!Move(vs, Visual(to), mode, jumped))
            return;
    }
    else
    {
        // The mirror image: back to the start of the current loop, then in from the end of the
        // target loop.
        Playhead loopStart{from.loop, 0.0, false};
        if (!Move(Visual(from), Visual(loopStart), mode, false))
            return;
        Playhead loopEnd{to.loop, d, false};
        double vs = Visual(loopEnd), ve = Visual(loopStart);
        bool jumped = vs != ve;
        if (jumped)
            Jump(vs);
        if (!Move(vs, Visual(to), mode, jumped))
            return;
    }
    // Returning to the very start by a backward or silent move lets callbacks at 0 fire on the
    // next pass. An ordinary forward move that stays at 0 is excluded, as it has just fired them.
    if (to.loop == 0 && to.position == 0.0 && !to.end && (!forward || silent))
        m_Fresh = true;
}

} // namespace TweenEngine::Detail
