/*
 * Moves one tween's play head along its timeline and fires the callbacks that the move causes.
 * Frame updates, jumps and moves from a parent meet in MoveToPlayhead, which stores the new head,
 * applies values through Advance, then runs callbacks. Start values must be read by EnsureStartup
 * before a move applies anything. A callback may kill, rewind or restart the tween that is running
 * it, so code that goes on after a callback first compares generation and version, or generation
 * alone, with what it saved. The control methods refuse dead and nested tweens, because a nested
 * one is driven by its parent through MoveFromParent.
 */
#include "platform/tween/TweenObject.h"

#include "platform/engine/Log.h"
#include "platform/tween/TweenManager.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>

namespace TweenEngine::Detail
{

// Leaves m_Generation and m_Version alone: they must keep counting across reuse, or a handle from
// an earlier life could match again. Callbacks are not cleared here but in ReleaseResources.
void TweenObject::ResetSettings()
{
    m_Active = true;
    m_Dying = false;
    m_Parent = nullptr;
    m_ListIndex = -1;
    m_UpdateType = UpdateType::Normal;
    m_Independent = false;
    m_Delay = 0.0f;
    m_Duration = 0.0f;
    m_Loops = 1;
    m_LoopType = LoopType::Restart;
    m_Ease = TweenManager::kDefaultEase;
    m_EaseOvershoot = Easing::kUnset;
    m_EasePeriod = Easing::kUnset;
    m_TimeScale = 1.0f;
    m_AutoKill = true;
    m_Recyclable = false;
    m_IsRelative = false;
    m_IsSpeedBased = false;
    m_Id = TweenId();
    m_Target = nullptr;
    m_IsTargetAlive = nullptr;
    m_HasTargetCheck = false;
    m_Full = 0.0;
    m_Head = Playhead{};
    m_HeadLoopStart = 0.0;
    m_ElapsedDelay = 0.0f;
    // True because the delay is zero. UpdateStarting counts a delay only while this is false.
    m_DelayComplete = true;
    m_StartupDone = false;
    m_StartFired = false;
    m_PlayPending = true;
    m_IsPlaying = true;
    m_IsBackwards = false;
    m_IsComplete = false;
    m_TargetDead = false;
}

void TweenObject::ReleaseResources()
{
    m_OnStart = nullptr;
    m_OnPlay = nullptr;
    m_OnPause = nullptr;
    m_OnRewind = nullptr;
    m_OnUpdate = nullptr;
    m_OnStepComplete = nullptr;
    m_OnComplete = nullptr;
    m_OnKill = nullptr;
    m_OnWaypointChange = nullptr;
    m_IsTargetAlive = nullptr;
    m_HasTargetCheck = false;
    m_Id = TweenId();
    m_Target = nullptr;
}

double TweenObject::FullDuration() const
{
    // Tested before the loop count, so an endless tween of zero duration has length 0 rather than
    // infinity.
    if (m_Duration <= 0.0f)
        return 0.0;
    if (m_Loops < 0)
        return std::numeric_limits<double>::infinity();
    return double(m_Duration) * double(m_Loops);
}

// Splits a timeline position into loop and offset. With duration 2 and 3 loops, 4 gives loop 2 at
// 0, 5 gives loop 2 at 1, and 6 gives loop 2 at 2 with `end` set.
Playhead TweenObject::MakePlayhead(double full) const
{
    // A zero-length tween is at its end for every position, so its start can only be reached by
    // passing an empty Playhead directly, as MoveToStart does.
    if (m_Duration <= 0.0f)
        return {m_Loops > 1 ? m_Loops - 1 : 0, 0.0, true};
    double d = m_Duration;
    // Most moves stay inside the current loop: no division needed.
    if (!m_Head.end && full >= m_HeadLoopStart && full - m_HeadLoopStart < d)
        return {m_Head.loop, full - m_HeadLoopStart, false};
    bool endless = m_Loops < 0;
    // Must come before the division: with duration 2 and 3 loops, floor(6 / 2) would name loop 3,
    // which does not exist.
    if (!endless && full >= d * double(m_Loops))
        return {m_Loops - 1, d, true};
    // Written as a negation so that NaN also lands at the start.
    if (!(full > 0.0))
        return {};
    double k = std::floor(full / d);
    // Rounding in the division can reach the loop count just short of the end; the last valid
    // index is one less.
    if (!endless && k > double(m_Loops - 1))
        k = double(m_Loops - 1);
    if (k > 1e15)
        k = 1e15; // beyond this a double has no fraction left to show
    // The offset is clamped because rounding, or the cap on k, can push it outside the loop.
    double pos = full - k * d;
    if (pos < 0.0)
        pos = 0.0;
    else if (pos > d)
        pos = d;
    return {static_cast<int64_t>(k), pos, false};
}

// Keeps four fields in step: m_IsComplete mirrors `end`, and the cached loop start (loop 2 of
// duration 2 gives 4) feeds the shortcut in MakePlayhead. It does not advance m_Version; callers
// do that.
void TweenObject::SetHead(double full, const Playhead& head)
{
    m_Full = full;
    m_Head = head;
    m_IsComplete = head.end;
    m_HeadLoopStart = double(head.loop) * double(m_Duration);
}

int64_t TweenObject::CompletedLoops() const
{
    Playhead p = CurrentPlayhead();
    // At the end the head still names the last loop, index 2 of 3, so the loop count is returned
    // instead.
    return p.end ? (m_Loops > 0 ? m_Loops : 1) : p.loop;
}

float TweenObject::LoopFraction(const Playhead& p) const
{
    if (m_Duration <= 0.0f)
        return p.end ? 1.0f : 0.0f;
    double pos = p.position;
    // Odd loops run backwards: duration 2, loop 1, position 0.5 becomes 1.5, a fraction of 0.75. A
    // two-loop yoyo therefore ends at fraction 0.
    if (m_LoopType == LoopType::Yoyo && (p.loop & 1))
        pos = double(m_Duration) - pos;
    return static_cast<float>(pos / double(m_Duration));
}

float TweenObject::EasedFraction(const Playhead& p) const
{
    return Easing::Evaluate(m_Ease, LoopFraction(p), m_EaseOvershoot, m_EasePeriod);
}

void TweenObject::Invoke(const Engine::Action& callback)
{
    if (!callback)
        return;
    // Leaves the callback depth in a destructor, so the manager's count stays balanced when the
    // callback throws.
    struct Depth
    {
        TweenManager* manager;
        explicit Depth(TweenManager* m) : manager(m) { manager->EnterCallback(); }
        ~Depth() { manager->LeaveCallback(); }
    } depth(m_Manager);
    try
    {
        callback();
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(std::string("Tween callback failed: ") + e.what());
    }
}

bool TweenObject::Fire(const Engine::Action& callback)
{
    if (!callback)
        return m_Active;
    // Saved before the call: a death changes the generation, a jump the version. A callback that
    // throws a std::exception is logged and does not by itself stop the caller.
    uint32_t generation = m_Generation, version = m_Version;
    // The callback may replace itself (OnUpdate set again from inside it): run a copy, which
    // shares the target and so costs no allocation.
    Engine::Action copy = callback;
    Invoke(copy);
    return IsSame(generation, version);
}

bool TweenObject::CheckTarget()
{
    if (m_TargetDead)
        return false;
    if (!m_IsTargetAlive)
        return true;
    // Stays false if the check throws, so a failing check counts as a dead target.
    bool alive = false;
    try
    {
        alive = m_IsTargetAlive();
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(std::string("Tween target check failed: ") + e.what());
    }
    if (alive)
        return true;
    // Sticky: later calls return false without asking again. A nested tween is only marked, since
    // its parent owns its death.
    m_TargetDead = true;
    if (!m_Parent)
        Die();
    return false;
}

bool TweenObject::EnsureStartup()
{
    if (m_StartupDone)
        return true;
    if (!CheckTarget())
        return false;
    bool ok = false;
    try
    {
        ok = Startup();
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(std::string("Tween start failed: ") + e.what());
    }
    if (!ok)
    {
        m_TargetDead = true;
        if (!m_Parent)
            Die();
        return false;
    }
    // Neither Rewind nor Restart clears this, so replays use the start values read the first time.
    m_StartupDone = true;
    return true;
}

void TweenObject::UpdateStarting(double dt)
{
    if (!m_DelayComplete)
    {
        if (m_IsBackwards)
            return; // nothing lies behind the start
        m_ElapsedDelay += static_cast<float>(dt);
        if (m_ElapsedDelay < m_Delay)
            return;
        // Time beyond the delay goes into the first move: delay 0.5 with 0.51 elapsed leaves 0.01.
        dt = double(m_ElapsedDelay) - double(m_Delay);
        m_ElapsedDelay = m_Delay;
        m_DelayComplete = true;
    }
    if (!EnsureStartup())
        return;
    if (!m_StartFired && !m_IsBackwards)
    {
        // Set before firing, as with m_PlayPending below, so that a callback which restarts the
        // tween can set the flags afresh without them being overwritten here.
        m_StartFired = true;
        if (!Fire(m_OnStart))
            return;
    }
    if (m_PlayPending)
    {
        m_PlayPending = false;
        if (!Fire(m_OnPlay))
            return;
    }
    if (!m_IsPlaying)
        return; // a callback paused it
    if (m_IsBackwards)
    {
        // MoveTo would turn position 0 of a zero-length tween into its end, so the start is passed
        // explicitly.
        if (m_Duration <= 0.0f)
            MoveToPlayhead(0.0, Playhead{}, MoveMode{}, true);
        else
            MoveTo(m_Full - dt, MoveMode{}, true);
    }
    else
    {
        MoveTo(m_Full + dt, MoveMode{}, true);
    }
}

void TweenObject::MoveTo(double target, MoveMode mode, bool fromUpdate)
{
    // NaN fails the comparison too and becomes 0.
    if (!(target > 0.0))
        target = 0.0;
    if (m_Loops >= 0)
    {
        double full = FullDuration();
        if (target > full)
            target = full;
    }
    MoveToPlayhead(target, MakePlayhead(target), mode, fromUpdate);
}

void TweenObject::MoveToStart() { MoveToPlayhead(0.0, Playhead{}, MoveMode{false, false}, false); }

// `from`, the step counts and `completes` have to be taken before SetHead, which overwrites the
// head and m_IsComplete.
void TweenObject::MoveToPlayhead(double target, const Playhead& to, MoveMode mode, bool fromUpdate)
{
    Playhead from = CurrentPlayhead();
    int64_t loopsDone = m_Loops > 0 ? m_Loops : 1;
    // The end counts as one step past the last loop: with 3 loops, going from loop 2 to the end is
    // 2 to 3 and so fires OnStepComplete.
    int64_t stepsFrom = from.end ? loopsDone : from.loop;
    int64_t stepsTo = to.end ? loopsDone : to.loop;
    bool completes = to.end && !m_IsComplete;
    SetHead(target, to);
    // Advancing the version makes any Fire further up the stack return false, so an outer move
    // gives way to this one.
    uint32_t generation = m_Generation, version = ++m_Version;
    if (!m_TargetDead)
    {
        try
        {
            Advance(from, to, mode);
        }
        catch (const std::exception& e)
        {
            // A getter or setter that throws would throw every frame: the tween stops here.
            Engine::Log::Error(std::string("Tween update failed: ") + e.what());
            m_TargetDead = true;
            if (!m_Parent)
                Die();
            return;
        }
    }
    // Advance can run callbacks of nested tweens, and these may have killed or moved this tween.
    if (!IsSame(generation, version))
        return;
    // Stopped before OnComplete, so a callback that restarts the tween has the last word on
    // m_IsPlaying.
    if (completes && !m_Parent)
        m_IsPlaying = false;
    if (mode.own)
    {
        if (!Fire(m_OnUpdate))
            return;
        // Fires once per move, however many loops were crossed, and in either direction.
        if (stepsTo != stepsFrom && !Fire(m_OnStepComplete))
            return;
        // A restart inside OnComplete changes the version, so the automatic kill below is skipped.
        if (completes && !Fire(m_OnComplete))
            return;
    }
    if (completes)
    {
        if (!m_Parent && m_AutoKill)
            Die();
        return;
    }
    // Only playback arriving at the start counts as a rewind here; Rewind fires OnRewind itself
    // after its jump.
    if (fromUpdate && m_IsBackwards && target <= 0.0)
    {
        m_IsPlaying = false;
        if (mode.own)
            Fire(m_OnRewind);
    }
}

void TweenObject::MoveFromParent(double local, MoveMode parentMode)
{
    if (!m_Active || ((m_HasTargetCheck || m_TargetDead) && !CheckTarget()))
        return;
    // To a nested tween, its own callbacks are the parent's internal ones, so both flags come from
    // `internal`.
    MoveMode mode{parentMode.internal, parentMode.internal};
    if (local < double(m_Delay))
    {
        // Before this tween's start: back to its start values if it ever ran.
        if (!m_StartupDone)
            return;
        // Lets OnStart fire again when the parent passes this start once more.
        m_StartFired = false;
        if (m_Full > 0.0 || m_IsComplete)
            MoveToPlayhead(0.0, Playhead{}, mode, false);
        return;
    }
    double t = local - double(m_Delay);
    if (m_Loops >= 0)
    {
        double full = FullDuration();
        if (t >= full)
        {
            if (m_IsComplete && m_StartFired)
                return; // already at its end: the common case for the tweens a sequence has passed
            t = full;
        }
    }
    if (!EnsureStartup())
        return;
    Playhead to = MakePlayhead(t);
    if (t <= 0.0 && !parentMode.internal)
        m_StartFired = false; // jumped back to its start: it starts again when next passed
    // Nothing moved, so nothing is applied or fired. Requiring m_StartFired lets a first visit
    // through even at the position already stored.
    if (m_StartFired && to.end == m_IsComplete && t == m_Full)
        return;
    // Position 0 does not count as started, except for a zero-length tween, which is at its end
    // there.
    if (!m_StartFired && (t > 0.0 || to.end))
    {
        m_StartFired = true;
        if (mode.own && !Fire(m_OnStart))
            return;
    }
    MoveToPlayhead(t, to, mode, false);
}

bool TweenObject::Play()
{
    if (!m_Active || m_Parent || m_IsPlaying)
        return false;
    if (!m_IsBackwards && m_IsComplete)
        return false;
    if (m_IsBackwards && m_StartupDone && m_Full <= 0.0 && !m_IsComplete)
        return false;
    m_IsPlaying = true;
    // OnPlay is not fired here but by UpdateStarting on the next update.
    m_PlayPending = true;
    return true;
}

bool TweenObject::Pause()
{
    if (!m_Active || m_Parent || !m_IsPlaying)
        return false;
    m_IsPlaying = false;
    Fire(m_OnPause);
    return true;
}

bool TweenObject::PlayBackwards()
{
    if (!m_Active || m_Parent)
        return false;
    if (m_IsBackwards && m_IsPlaying)
        return false;
    // A zero-length tween has m_Full at 0 at both ends; only m_IsComplete tells them apart.
    bool atStart = !m_StartupDone || (m_Full <= 0.0 && !m_IsComplete);
    bool changed = !m_IsBackwards;
    m_IsBackwards = true;
    if (!atStart && !m_IsPlaying)
    {
        m_IsPlaying = true;
        m_PlayPending = true;
        changed = true;
    }
    return changed;
}

bool TweenObject::PlayForward()
{
    if (!m_Active || m_Parent)
        return false;
    if (!m_IsBackwards && m_IsPlaying)
        return false;
    bool changed = m_IsBackwards;
    m_IsBackwards = false;
    if (!m_IsComplete && !m_IsPlaying)
    {
        m_IsPlaying = true;
        m_PlayPending = true;
        changed = true;
    }
    return changed;
}

bool TweenObject::Flip()
{
    if (!m_Active || m_Parent)
        return false;
    m_IsBackwards = !m_IsBackwards;
    return true;
}

bool TweenObject::Rewind(bool includeDelay)
{
    if (!m_Active || m_Parent)
        return false;
    // Worked out before the flags below are cleared, since it depends on them.
    bool changed = m_Full > 0.0 || m_IsComplete || m_IsPlaying || (includeDelay && m_ElapsedDelay > 0.0f);
    m_IsPlaying = false;
    m_IsBackwards = false;
    m_StartFired = false;
    if (includeDelay)
    {
        m_ElapsedDelay = 0.0f;
        m_DelayComplete = m_Delay <= 0.0f;
    }
    if (m_StartupDone && (m_Full > 0.0 || m_IsComplete))
    {
        // Only the generation is compared, because MoveToStart advances the version itself.
        uint32_t generation = m_Generation;
        MoveToStart();
        if (m_Generation != generation || !m_Active)
            return true;
    }
    // Needed even when no jump took place, so that a move this was called from stops.
    ++m_Version;
    m_IsComplete = false;
    if (changed)
        Fire(m_OnRewind);
    return changed;
}

bool TweenObject::SmoothRewind()
{
    if (!m_Active || m_Parent)
        return false;
    ++m_Version;
    // No values have been applied yet, so there is nothing to play back: only the delay is reset.
    if (!m_StartupDone || !m_DelayComplete)
    {
        bool changed = m_IsPlaying || m_ElapsedDelay > 0.0f;
        m_IsPlaying = false;
        m_ElapsedDelay = 0.0f;
        m_DelayComplete = m_Delay <= 0.0f;
        return changed;
    }
    if (m_Full <= 0.0 && !m_IsComplete)
        return false;
    // With duration 2 and restarting loops, position 5 becomes 1. Incremental loops are left out
    // because the same offset shows another value in each loop.
    if (m_Duration > 0.0f && m_LoopType != LoopType::Incremental)
    {
        // Keep what is shown, but in the first loop, so that playing back takes one loop.
        Playhead p = CurrentPlayhead();
        double pos = p.position;
        if (m_LoopType == LoopType::Yoyo && (p.loop & 1))
            pos = double(m_Duration) - pos;
        SetHead(pos, MakePlayhead(pos));
    }
    m_IsBackwards = true;
    m_IsPlaying = true;
    m_PlayPending = true;
    return true;
}

bool TweenObject::Restart(bool includeDelay, float changeDelayTo)
{
    if (!m_Active || m_Parent)
        return false;
    // A negative, NaN or infinite argument keeps the current delay.
    if (changeDelayTo >= 0.0f && std::isfinite(changeDelayTo))
        m_Delay = changeDelayTo;
    if (m_StartupDone && (m_Full > 0.0 || m_IsComplete))
    {
        uint32_t generation = m_Generation;
        MoveToStart();
        if (m_Generation != generation || !m_Active)
            return true;
    }
    ++m_Version;
    m_IsComplete = false;
    m_IsBackwards = false;
    m_StartFired = false;
    if (includeDelay)
    {
        m_ElapsedDelay = 0.0f;
        m_DelayComplete = m_Delay <= 0.0f;
    }
    else
    {
        // Marks the delay as already served, so the next update starts at once.
        m_ElapsedDelay = m_Delay;
        m_DelayComplete = true;
    }
    m_IsPlaying = true;
    m_PlayPending = true;
    return true;
}

bool TweenObject::Complete(bool withCallbacks)
{
    if (!m_Active || m_Parent || m_IsComplete)
        return false;
    if (m_Loops < 0 && m_Duration > 0.0f && m_StartupDone)
        return false; // an endless tween has no end to jump to
    if (!m_DelayComplete)
    {
        m_DelayComplete = true;
        m_ElapsedDelay = m_Delay;
    }
    if (!EnsureStartup())
        return false;
    if (m_Loops < 0 && m_Duration > 0.0f)
        return false; // known only now for a speed-based tween
    if (!m_StartFired)
    {
        m_StartFired = true;
        if (!Fire(m_OnStart))
            return true;
    }
    // The tween's own callbacks fire either way; withCallbacks governs only the nested and
    // inserted ones.
    MoveTo(FullDuration(), MoveMode{true, withCallbacks}, false);
    return true;
}

bool TweenObject::Goto(float to, bool andPlay)
{
    if (!m_Active || m_Parent)
        return false;
    if (!m_DelayComplete)
    {
        m_DelayComplete = true;
        m_ElapsedDelay = m_Delay;
    }
    if (!EnsureStartup())
        return false;
    uint32_t generation = m_Generation;
    MoveTo(std::isnan(to) ? 0.0 : double(to), MoveMode{false, false}, false);
    // Landing on the end can kill the tween through m_AutoKill, even though this jump fires no
    // callbacks of its own.
    if (m_Generation != generation || !m_Active)
        return true;
    if (andPlay)
    {
        if (!m_IsComplete || m_IsBackwards)
        {
            if (!m_IsPlaying)
                m_PlayPending = true;
            m_IsPlaying = true;
        }
    }
    else
    {
        m_IsPlaying = false;
    }
    return true;
}

bool TweenObject::Kill(bool complete)
{
    if (!m_Active || m_Parent)
        return false;
    if (complete && !m_IsComplete)
    {
        // Complete may already have killed the tween. For an endless one it returns false and Die
        // below does the work.
        uint32_t generation = m_Generation;
        Complete(false);
        if (m_Generation != generation || !m_Active)
            return true;
    }
    Die();
    return true;
}

void TweenObject::Die()
{
    if (!m_Active || m_Dying)
        return;
    // Blocks a second entry while OnDying runs, when m_Active is still true.
    m_Dying = true;
    OnDying();
    m_Active = false;
    m_IsPlaying = false;
    ++m_Generation;
    if (m_Generation == 0)
        m_Generation = 1; // 0 is what an empty handle holds
    m_Manager->OnDied(this);
    // Moved to a local so that the member is empty before the callback runs, and the call does not
    // depend on the object's own copy.
    Engine::Action onKill = std::move(m_OnKill);
    m_OnKill = nullptr;
    Invoke(onKill);
}

} // namespace TweenEngine::Detail
