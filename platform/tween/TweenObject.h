#pragma once
// The engine-side state of one tween or sequence: settings, the play head and the callbacks.
// Objects are pooled by the manager and never handed out: code holds generation-checked handles
// (Tween.h). An object is "active" from creation to its death; at death its generation moves on,
// so every handle to it reads as invalid, and it returns to its pool at the start of the next
// update, when no callback of it can still be running.

#include "platform/engine/Delegate.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenEnums.h"
#include "platform/tween/TweenId.h"

#include <cstdint>
#include <functional>

namespace TweenEngine
{
class TweenManager;

namespace Detail
{
class SequenceObject;

enum class TweenKind : uint8_t
{
    Tweener,
    Sequence,
};

// Which callbacks a move of the play head fires.
struct MoveMode
{
    bool own = true;      // the tween's own callbacks (update, step complete, complete)
    bool internal = true; // nested tweens' callbacks and callbacks inserted in a sequence
};

// A position on the timeline: loop index and position inside that loop. `end` marks the very
// end of a finite tween (the last loop's end), which a plain position cannot tell from the start
// of a loop.
struct Playhead
{
    int64_t loop = 0;
    double position = 0.0;
    bool end = false;
};

class TweenObject
{
public:
    explicit TweenObject(TweenKind kind) : m_Kind(kind) {}
    virtual ~TweenObject() = default;
    TweenObject(const TweenObject&) = delete;
    TweenObject& operator=(const TweenObject&) = delete;

    // Fields read every frame come first, so that a running tween touches few cache lines.

    // --- play head ---
    double m_Full = 0.0; // position on the whole timeline (all loops), delay excluded
    Playhead m_Head;     // m_Full as loop and position (kept with it: the frame path reads it)
    double m_HeadLoopStart = 0.0;

    // --- timing settings ---
    float m_Duration = 0.0f; // for a speed-based tween before its start: the speed
    float m_TimeScale = 1.0f;
    float m_EaseOvershoot = Easing::kUnset; // overshoot, elastic amplitude or flash count
    float m_EasePeriod = Easing::kUnset;
    float m_Delay = 0.0f;
    float m_ElapsedDelay = 0.0f;
    int m_Loops = 1;        // -1: infinite
    uint32_t m_Version = 0; // moves on with every jump of the play head
    uint32_t m_Generation = 1;
    Ease m_Ease = Ease::QuadOut;
    LoopType m_LoopType = LoopType::Restart;
    UpdateType m_UpdateType = UpdateType::Normal;
    TweenKind m_Kind;

    // --- state ---
    bool m_Active = false;
    bool m_Dying = false;
    bool m_Independent = false;
    bool m_AutoKill = true;
    bool m_DelayComplete = true;
    bool m_StartupDone = false;
    bool m_StartFired = false;
    bool m_PlayPending = true;
    bool m_IsPlaying = true;
    bool m_IsBackwards = false;
    bool m_IsComplete = false;
    bool m_TargetDead = false;     // a nested tween whose target died: no longer applied
    bool m_HasTargetCheck = false; // m_IsTargetAlive is set
    bool m_Recyclable = false;
    bool m_IsRelative = false;
    bool m_IsSpeedBased = false;

    // --- identity (set by the manager) ---
    SequenceObject* m_Parent = nullptr;
    TweenManager* m_Manager = nullptr;
    int32_t m_ListIndex = -1; // index in the manager's list of its update type; -1 when not listed
    uint32_t m_Slot = 0;
    uint16_t m_PoolKind = 0;

    // --- callbacks and what the tween is found by (rarely read) ---
    Engine::Action m_OnStart, m_OnPlay, m_OnPause, m_OnRewind, m_OnUpdate, m_OnStepComplete, m_OnComplete, m_OnKill;
    Engine::Delegate<void(int)> m_OnWaypointChange;
    std::function<bool()> m_IsTargetAlive;
    TweenId m_Id;
    const void* m_Target = nullptr;

    // --- life ---
    // Back to the defaults of a new tween; called when the object is handed out.
    virtual void ResetSettings();
    // Drops everything the tween holds on to (getters, setters, callbacks, id). Called when the
    // object goes back to its pool, never while one of its callbacks may be running.
    virtual void ReleaseResources();

    // --- timeline ---
    bool IsInfinite() const { return m_Loops < 0; }
    double FullDuration() const; // infinity for infinite loops
    // The time this tween takes inside a sequence: its delay plus all loops.
    double Span() const { return double(m_Delay) + FullDuration(); }
    Playhead MakePlayhead(double full) const;
    Playhead CurrentPlayhead() const { return m_Head; }
    // Sets the play head without applying values (the caller keeps what is shown consistent).
    void SetHead(double full, const Playhead& head);
    int64_t CompletedLoops() const;
    // Fraction 0..1 of the current loop as the ease sees it (yoyo loops mirrored).
    float LoopFraction(const Playhead& p) const;
    float EasedFraction(const Playhead& p) const;

    // --- per frame (top-level tweens) ---
    void Update(float deltaTime)
    {
        if ((m_HasTargetCheck || m_TargetDead) && !CheckTarget())
            return;
        if (!m_IsPlaying)
            return;
        double step = double(deltaTime) * double(m_TimeScale);
        if (!m_DelayComplete || !m_StartupDone || !m_StartFired || m_PlayPending || m_IsBackwards)
            UpdateStarting(step);
        else
            MoveTo(m_Full + step, MoveMode{}, true);
    }

    // --- control; each returns whether it changed anything ---
    bool Play();
    bool Pause();
    bool PlayBackwards();
    bool PlayForward();
    bool Flip();
    bool TogglePause() { return m_IsPlaying ? Pause() : Play(); }
    bool Rewind(bool includeDelay);
    bool SmoothRewind();
    bool Restart(bool includeDelay, float changeDelayTo);
    bool Complete(bool withCallbacks);
    bool Goto(float to, bool andPlay);
    // Kills a top-level tween (nested ones die with their sequence); optionally completes it first.
    bool Kill(bool complete);
    // The death itself: children first, then the kill callback, exactly once.
    void Die();

    // Moves the play head of a nested tween to `local` seconds after its start in the parent,
    // delay included.
    void MoveFromParent(double local, MoveMode mode);

    // Runs a callback; false when the tween died or its play head was moved meanwhile (the
    // caller then stops what it was doing: the callback took over).
    bool Fire(const Engine::Action& callback);
    bool IsSame(uint32_t generation, uint32_t version) const
    {
        return m_Generation == generation && m_Version == version && m_Active;
    }
    // False (and the tween killed, or marked dead when nested) when the target's liveness check
    // fails.
    bool CheckTarget();

protected:
    // Called at death before the kill callback (a sequence kills its children here).
    virtual void OnDying() {}
    // Reads start values; false when it cannot (the tween is then killed).
    virtual bool Startup() = 0;
    // Applies the values for `to`, coming from `from`.
    virtual void Advance(const Playhead& from, const Playhead& to, MoveMode mode) = 0;

    bool EnsureStartup();
    // Update for a tween in its delay, about to start, or playing backwards.
    void UpdateStarting(double step);
    void MoveTo(double target, MoveMode mode, bool fromUpdate);
    void MoveToPlayhead(double target, const Playhead& to, MoveMode mode, bool fromUpdate);
    void MoveToStart();
    void Invoke(const Engine::Action& callback);
};

} // namespace Detail
} // namespace TweenEngine
