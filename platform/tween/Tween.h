#pragma once
// Handles to tweens. A handle is a slot and a generation: when its tween dies (completes with
// auto-kill, is killed, cleared, or its target dies) the generation moves on and every handle to
// it becomes invalid, even after the pooled storage is reused for another tween. An invalid
// handle controls nothing: its controls and settings do nothing and its queries report an
// inactive tween. Handles are cheap values; copy them freely.
//
// A tween nested in a sequence belongs to the sequence: its handle stays valid while the
// sequence lives, its callbacks and ease still apply, but its play controls (play, pause, kill,
// goto...) do nothing and its timing settings (delay, loops, speed, update) are ignored.
//
// Settings that shape the start (SetRelative, SetSpeedBased, From) only act before the tween
// starts, that is before its first update after the delay.

#include "platform/engine/Delegate.h"
#include "platform/engine/Vector3.h"
#include "platform/tween/TweenEnums.h"
#include "platform/tween/TweenId.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace TweenEngine
{
class TweenManager;
namespace Detail
{
class TweenObject;
}

class TweenRef
{
public:
    TweenRef() = default;

    // The tween is alive (and this handle is not stale).
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    bool IsActive() const { return IsValid(); }
    bool IsBackwards() const;
    bool IsComplete() const;
    bool IsPlaying() const;
    bool IsInitialized() const; // started: its start values have been read
    bool IsNested() const;
    bool IsSequence() const;

    float Duration(bool includeLoops = false) const; // -1 when endless and includeLoops
    float Elapsed(bool includeLoops = true) const;   // delay excluded
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    float ElapsedDelay() const;
    float TimeScale() const;
    UpdateType GetUpdateType() const;
    bool IsIndependentUpdate() const;
    bool IsAutoKill() const;
    bool IsRecyclable() const;
    Ease GetEase() const;
    TweenId Id() const;
    const void* Target() const;

    // Controls that report what they did (true: something changed).
    bool Complete(bool withCallbacks = false);
    bool Flip();
    bool Kill(bool complete = false);
    bool Goto(float to, bool andPlay = false);

    Detail::TweenObject* Get() const;
    TweenManager* Manager() const { return m_Manager; }
    uint32_t Slot() const { return m_Slot; }
    uint32_t Generation() const { return m_Generation; }
    friend bool operator==(const TweenRef&, const TweenRef&) = default;

protected:
    TweenRef(TweenManager* manager, uint32_t slot, uint32_t generation)
        : m_Manager(manager), m_Slot(slot), m_Generation(generation)
    {
    }
    friend class TweenManager;

    // The chainable operations, without the chaining.
    void DoPlay();
    void DoPause();
    void DoPlayBackwards();
    void DoPlayForward();
    void DoRewind(bool includeDelay);
    void DoRestart(bool includeDelay, float changeDelayTo);
    void DoSmoothRewind();
    void DoTogglePause();
    void DoOnStart(Engine::Action a);
    void DoOnPlay(Engine::Action a);
    void DoOnPause(Engine::Action a);
    void DoOnRewind(Engine::Action a);
    void DoOnUpdate(Engine::Action a);
    void DoOnStepComplete(Engine::Action a);
    void DoOnComplete(Engine::Action a);
    void DoOnKill(Engine::Action a);
    void DoOnWaypointChange(Engine::Delegate<void(int)> a);
    void DoSetAutoKill(bool autoKill);
    void DoSetDelay(float seconds);
    void DoSetEase(Ease ease, float overshootOrAmplitude, float period);
    void DoSetId(TweenId id);
    void DoSetLoops(int loops, std::optional<LoopType> type);
    void DoSetRecyclable(bool recyclable);
    void DoSetRelative(bool relative);
    void DoSetSpeedBased(bool speedBased);
    void DoSetTarget(const void* target, std::function<bool()> isAlive);
    void DoSetUpdate(std::optional<UpdateType> type, bool independent);
    void DoSetTimeScale(float timeScale);

    TweenManager* m_Manager = nullptr;
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

// The chainable operations, returning the handle's own type.
template <class Self> class TweenApi : public TweenRef
{
public:
    TweenApi() = default;
    TweenApi(const TweenRef& r) : TweenRef(r) {}

    Self& Play() { return DoPlay(), self(); }
    Self& Pause() { return DoPause(), self(); }
    Self& PlayBackwards() { return DoPlayBackwards(), self(); }
    Self& PlayForward() { return DoPlayForward(), self(); }
    Self& Rewind(bool includeDelay = true) { return DoRewind(includeDelay), self(); }
    // changeDelayTo < 0 keeps the delay.
    Self& Restart(bool includeDelay = true, float changeDelayTo = -1.0f)
    {
        return DoRestart(includeDelay, changeDelayTo), self();
    }
    Self& SmoothRewind() { return DoSmoothRewind(), self(); }
    Self& TogglePause() { return DoTogglePause(), self(); }

    Self& OnStart(Engine::Action a) { return DoOnStart(std::move(a)), self(); }
    Self& OnPlay(Engine::Action a) { return DoOnPlay(std::move(a)), self(); }
    Self& OnPause(Engine::Action a) { return DoOnPause(std::move(a)), self(); }
    Self& OnRewind(Engine::Action a) { return DoOnRewind(std::move(a)), self(); }
    Self& OnUpdate(Engine::Action a) { return DoOnUpdate(std::move(a)), self(); }
    Self& OnStepComplete(Engine::Action a) { return DoOnStepComplete(std::move(a)), self(); }
    Self& OnComplete(Engine::Action a) { return DoOnComplete(std::move(a)), self(); }
    Self& OnKill(Engine::Action a) { return DoOnKill(std::move(a)), self(); }
    Self& OnWaypointChange(Engine::Delegate<void(int)> a) { return DoOnWaypointChange(std::move(a)), self(); }

    Self& SetAutoKill(bool autoKillOnCompletion = true) { return DoSetAutoKill(autoKillOnCompletion), self(); }
    Self& SetDelay(float seconds) { return DoSetDelay(seconds), self(); }
    Self& SetEase(Ease ease) { return DoSetEase(ease, kUnsetParam, kUnsetParam), self(); }
    Self& SetEase(Ease ease, float overshoot) { return DoSetEase(ease, overshoot, kUnsetParam), self(); }
    Self& SetEase(Ease ease, float amplitude, float period) { return DoSetEase(ease, amplitude, period), self(); }
    Self& SetId(TweenId id) { return DoSetId(std::move(id)), self(); }
    // Negative: endless; 0 counts as 1. Without a type the loop type stays as it is.
    Self& SetLoops(int loops) { return DoSetLoops(loops, std::nullopt), self(); }
    Self& SetLoops(int loops, LoopType type) { return DoSetLoops(loops, type), self(); }
    Self& SetRecyclable(bool recyclable = true) { return DoSetRecyclable(recyclable), self(); }
    Self& SetRelative(bool isRelative = true) { return DoSetRelative(isRelative), self(); }
    Self& SetSpeedBased(bool isSpeedBased = true) { return DoSetSpeedBased(isSpeedBased), self(); }
    // The object the tween is found by; isAlive, when given, is asked before every step and the
    // tween is killed (without touching the target) as soon as it says false.
    Self& SetTarget(const void* target, std::function<bool()> isAlive = {})
    {
        return DoSetTarget(target, std::move(isAlive)), self();
    }
    Self& SetUpdate(bool isIndependentUpdate) { return DoSetUpdate(std::nullopt, isIndependentUpdate), self(); }
    Self& SetUpdate(UpdateType type, bool isIndependentUpdate = false)
    {
        return DoSetUpdate(type, isIndependentUpdate), self();
    }
    Self& SetTimeScale(float timeScale) { return DoSetTimeScale(timeScale), self(); }

private:
    static constexpr float kUnsetParam = std::numeric_limits<float>::quiet_NaN();
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenApi<Tween>
{
public:
    Tween() = default;
    Tween(const TweenRef& r) : TweenApi(r) {}
};

// A tween of a value.
class Tweener : public TweenApi<Tweener>
{
public:
    Tweener() = default;
    explicit Tweener(const TweenRef& r) : TweenApi(r) {}

    // Runs from the end value given at creation (or the current value plus it) to the current
    // value; the target takes the start value at once. Only before the tween starts;
    // std::logic_error for kinds that have no from form (paths, shakes, punches, jumps, added
    // rotations).
    Tweener& From(bool isRelative = false);
    // Rounds every value to whole numbers.
    Tweener& SetSnapping(bool snapping = true);
    // Path tweens: also turns the object along the path (Euler angles in degrees, see PathMode).
    Tweener& SetPathOrientation(std::function<void(Engine::Vector3)> setEulerAngles, float lookAhead = 0.01f);
};

// A timeline of tweens and callbacks. Items can be added until the sequence starts (its first
// update) and while it is not nested; afterwards adding throws std::logic_error. A tween added
// must be alive and not nested yet (std::invalid_argument otherwise); it then belongs to the
// sequence. Negative positions and intervals count as 0.
class Sequence : public TweenApi<Sequence>
{
public:
    Sequence() = default;
    explicit Sequence(const TweenRef& r) : TweenApi(r) {}

    Sequence& Append(const TweenRef& tween);
    Sequence& AppendCallback(Engine::Action callback);
    Sequence& AppendInterval(float seconds);
    Sequence& Insert(float atPosition, const TweenRef& tween);
    Sequence& InsertCallback(float atPosition, Engine::Action callback);
    // At the start of the tween added last.
    Sequence& Join(const TweenRef& tween);
    Sequence& Prepend(const TweenRef& tween);
    Sequence& PrependCallback(Engine::Action callback);
    Sequence& PrependInterval(float seconds);
};

} // namespace TweenEngine
