/*
 * Turns calls on tween handles into calls on the pooled engine objects. Each operation resolves
 * the handle again through Get, so a dead tween yields a default answer or no effect instead of a
 * stale pointer. Settings check their arguments before they write, and those that shape a nested
 * tween's timing go through Locked. Tweener and Sequence operations also test the kind before
 * casting, because their handles can be built from any TweenRef.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/Log.h"
#include "platform/tween/PathTweener.h"
#include "platform/tween/SequenceObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenerObject.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace TweenEngine
{
using Detail::TweenObject;

namespace
{
float CheckFinite(float v, const char* what)
{
    // NaN and infinity are refused because they would spread through later time arithmetic; a
    // negative value is not an error and becomes 0.
    if (std::isnan(v) || std::isinf(v))
        throw std::invalid_argument(std::string(what) + " must be a finite number");
    return v < 0.0f ? 0.0f : v;
}

// Timing of a nested tween is the sequence's: changing it afterwards would break the timeline.
bool Locked(const TweenObject* t, const char* what)
{
    // Callers ask this only once the tween is known to be alive, since the parent is read without
    // a null check. True means the caller must leave the setting unchanged.
    if (!t->m_Parent)
        return false;
    Engine::Log::Warning(std::string("Ignored ") + what + " on a tween nested in a sequence");
    return true;
}
} // namespace

// A default-constructed handle has no manager and resolves to null. Use the pointer within one
// operation only and don't store it: the generation check happens here, not on later uses.
TweenObject* TweenRef::Get() const { return m_Manager ? m_Manager->Resolve(m_Slot, m_Generation) : nullptr; }

bool TweenRef::IsBackwards() const
{
    auto* t = Get();
    return t && t->m_IsBackwards;
}
bool TweenRef::IsComplete() const
{
    auto* t = Get();
    return t && t->m_IsComplete;
}
bool TweenRef::IsPlaying() const
{
    auto* t = Get();
    // A nested tween reports false whatever its own flag says, because its sequence moves it.
    return t && (t->m_Parent ? false : t->m_IsPlaying);
}
bool TweenRef::IsInitialized() const
{
    auto* t = Get();
    return t && t->m_StartupDone;
}
bool TweenRef::IsNested() const
{
    auto* t = Get();
    return t && t->m_Parent;
}
bool TweenRef::IsSequence() const
{
    auto* t = Get();
    return t && t->m_Kind == Detail::TweenKind::Sequence;
}
float TweenRef::Duration(bool includeLoops) const
{
    auto* t = Get();
    if (!t)
        return 0.0f;
    if (!includeLoops)
        return t->m_Duration;
    // Only an endless tween with a positive duration reports -1; an endless one of zero length
    // goes on to FullDuration.
    if (t->m_Loops < 0 && t->m_Duration > 0.0f)
        return -1.0f;
    return static_cast<float>(t->FullDuration());
}
float TweenRef::Elapsed(bool includeLoops) const
{
    auto* t = Get();
    if (!t)
        return 0.0f;
    // m_Full runs on across loops, while the play head's position is the place within the current
    // loop.
    if (includeLoops)
        return static_cast<float>(t->m_Full);
    return static_cast<float>(t->CurrentPlayhead().position);
}
float TweenRef::ElapsedPercentage(bool includeLoops) const
{
    auto* t = Get();
    if (!t)
        return 0.0f;
    // This comes before the divisions below, which would otherwise divide by zero. A tween without
    // length is either not done, 0, or done, 1.
    if (t->m_Duration <= 0.0f)
        return t->m_IsComplete ? 1.0f : 0.0f;
    // An endless tween has no total to divide by, so it reports the fraction of its current loop
    // even when loops are asked for: position 0.5 of a 2 second loop gives 0.25.
    if (!includeLoops || t->m_Loops < 0)
        return static_cast<float>(t->CurrentPlayhead().position / t->m_Duration);
    return static_cast<float>(t->m_Full / t->FullDuration());
}
int TweenRef::CompletedLoops() const
{
    auto* t = Get();
    // The count is limited before the cast, so an endless tween with more loops than an int can
    // hold stays at INT32_MAX instead of wrapping.
    return t ? static_cast<int>(std::min<int64_t>(t->CompletedLoops(), INT32_MAX)) : 0;
}
int TweenRef::Loops() const
{
    auto* t = Get();
    return t ? t->m_Loops : 0;
}
float TweenRef::Delay() const
{
    auto* t = Get();
    return t ? t->m_Delay : 0.0f;
}
float TweenRef::ElapsedDelay() const
{
    auto* t = Get();
    return t ? t->m_ElapsedDelay : 0.0f;
}
float TweenRef::TimeScale() const
{
    auto* t = Get();
    return t ? t->m_TimeScale : 0.0f;
}
UpdateType TweenRef::GetUpdateType() const
{
    auto* t = Get();
    return t ? t->m_UpdateType : UpdateType::Normal;
}
bool TweenRef::IsIndependentUpdate() const
{
    auto* t = Get();
    return t && t->m_Independent;
}
bool TweenRef::IsAutoKill() const
{
    auto* t = Get();
    return t && t->m_AutoKill;
}
bool TweenRef::IsRecyclable() const
{
    auto* t = Get();
    return t && t->m_Recyclable;
}
Ease TweenRef::GetEase() const
{
    auto* t = Get();
    return t ? t->m_Ease : TweenManager::kDefaultEase;
}
TweenId TweenRef::Id() const
{
    auto* t = Get();
    return t ? t->m_Id : TweenId();
}
const void* TweenRef::Target() const
{
    auto* t = Get();
    return t ? t->m_Target : nullptr;
}

bool TweenRef::Complete(bool withCallbacks)
{
    auto* t = Get();
    return t && t->Complete(withCallbacks);
}
bool TweenRef::Flip()
{
    auto* t = Get();
    return t && t->Flip();
}
bool TweenRef::Kill(bool complete)
{
    auto* t = Get();
    return t && t->Kill(complete);
}
bool TweenRef::Goto(float to, bool andPlay)
{
    auto* t = Get();
    return t && t->Goto(to, andPlay);
}

void TweenRef::DoPlay()
{
    if (auto* t = Get())
        t->Play();
}
void TweenRef::DoPause()
{
    if (auto* t = Get())
        t->Pause();
}
void TweenRef::DoPlayBackwards()
{
    if (auto* t = Get())
        t->PlayBackwards();
}
void TweenRef::DoPlayForward()
{
    if (auto* t = Get())
        t->PlayForward();
}
void TweenRef::DoRewind(bool includeDelay)
{
    if (auto* t = Get())
        t->Rewind(includeDelay);
}
void TweenRef::DoRestart(bool includeDelay, float changeDelayTo)
{
    if (auto* t = Get())
        t->Restart(includeDelay, changeDelayTo);
}
void TweenRef::DoSmoothRewind()
{
    if (auto* t = Get())
        t->SmoothRewind();
}
void TweenRef::DoTogglePause()
{
    if (auto* t = Get())
        t->TogglePause();
}

// Each generated setter assigns the field, so a second call replaces the earlier callback instead
// of adding to it. On a dead handle the action is simply dropped.
#define ORVIA_TWEEN_CALLBACK(Name, field)                                                                              \
    void TweenRef::Do##Name(Engine::Action a)                                                                          \
    {                                                                                                                  \
        if (auto* t = Get())                                                                                           \
            t->field = std::move(a);                                                                                   \
    }
ORVIA_TWEEN_CALLBACK(OnStart, m_OnStart)
ORVIA_TWEEN_CALLBACK(OnPlay, m_OnPlay)
ORVIA_TWEEN_CALLBACK(OnPause, m_OnPause)
ORVIA_TWEEN_CALLBACK(OnRewind, m_OnRewind)
ORVIA_TWEEN_CALLBACK(OnUpdate, m_OnUpdate)
ORVIA_TWEEN_CALLBACK(OnStepComplete, m_OnStepComplete)
ORVIA_TWEEN_CALLBACK(OnComplete, m_OnComplete)
ORVIA_TWEEN_CALLBACK(OnKill, m_OnKill)
#undef ORVIA_TWEEN_CALLBACK

void TweenRef::DoOnWaypointChange(Engine::Delegate<void(int)> a)
{
    if (auto* t = Get())
        t->m_OnWaypointChange = std::move(a);
}
void TweenRef::DoSetAutoKill(bool autoKill)
{
    if (auto* t = Get())
        t->m_AutoKill = autoKill;
}
void TweenRef::DoSetDelay(float seconds)
{
    // The check runs before the handle is resolved, so a bad number throws even when the tween is
    // dead.
    float d = CheckFinite(seconds, "a delay");
    auto* t = Get();
    if (!t || Locked(t, "SetDelay"))
        return;
    t->m_Delay = d;
    // A longer delay reopens the wait of a tween that has not started: with 0.5 seconds waited and
    // a new delay of 2, m_DelayComplete becomes false. After 3 seconds waited the flag stays as it
    // was.
    if (!t->m_StartupDone && t->m_ElapsedDelay < d)
        t->m_DelayComplete = d <= 0.0f;
}
void TweenRef::DoSetEase(Ease ease, float overshootOrAmplitude, float period)
{
    // Called only for its check, and ahead of the writes, so an unknown ease leaves the tween's
    // ease and parameters untouched.
    Easing::FromInt(static_cast<int>(ease)); // throws for an unknown ease
    if (auto* t = Get())
    {
        t->m_Ease = ease;
        // Infinity is replaced by kUnset. The NaN that the shorter SetEase overloads pass for a
        // missing parameter is stored as it is.
        t->m_EaseOvershoot = std::isinf(overshootOrAmplitude) ? Easing::kUnset : overshootOrAmplitude;
        t->m_EasePeriod = std::isinf(period) ? Easing::kUnset : period;
    }
}
void TweenRef::DoSetId(TweenId id)
{
    if (auto* t = Get())
        t->m_Id = std::move(id);
}
void TweenRef::DoSetLoops(int loops, std::optional<LoopType> type)
{
    if (type)
    {
        // An enum can hold a number outside its named values through a cast, so the range is
        // tested on the integer.
        int v = static_cast<int>(*type);
        if (v < 0 || v > static_cast<int>(LoopType::Incremental))
            throw std::invalid_argument("unknown loop type " + std::to_string(v));
    }
    auto* t = Get();
    if (!t || Locked(t, "SetLoops"))
        return;
    // Endless is stored as exactly -1 and a count is at least 1: -5 becomes -1, 0 becomes 1 and 3
    // stays 3.
    t->m_Loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    if (type)
        t->m_LoopType = *type;
}
void TweenRef::DoSetRecyclable(bool recyclable)
{
    if (auto* t = Get())
        t->m_Recyclable = recyclable;
}
void TweenRef::DoSetRelative(bool relative)
{
    if (auto* t = Get())
    {
        // Startup has already used the flag by then. A text tween also counts as started once From
        // has run, so SetRelative after From has no effect on it.
        if (!t->m_StartupDone)
            t->m_IsRelative = relative;
    }
}
void TweenRef::DoSetSpeedBased(bool speedBased)
{
    // Locked is asked last, so the warning appears only when nesting is the sole reason for
    // ignoring the call. For a text tween this must precede From, whose Prepare call already
    // applies the speed.
    auto* t = Get();
    if (!t || t->m_StartupDone || t->m_Kind == Detail::TweenKind::Sequence || Locked(t, "SetSpeedBased"))
        return;
    t->m_IsSpeedBased = speedBased;
}
void TweenRef::DoSetTarget(const void* target, std::function<bool()> isAlive)
{
    if (auto* t = Get())
    {
        t->m_Target = target;
        // A call without isAlive removes an earlier check. The flag below is read from the member
        // because the parameter has been moved from.
        t->m_IsTargetAlive = std::move(isAlive);
        t->m_HasTargetCheck = bool(t->m_IsTargetAlive);
    }
}
void TweenRef::DoSetUpdate(std::optional<UpdateType> type, bool independent)
{
    if (type)
    {
        int v = static_cast<int>(*type);
        if (v < 0 || v >= kUpdateTypeCount)
            throw std::invalid_argument("unknown update type " + std::to_string(v));
    }
    auto* t = Get();
    if (!t || Locked(t, "SetUpdate"))
        return;
    // Independence is written on every call, so choosing only an update type in SetUpdate also
    // resets it to false through the default argument.
    t->m_Independent = independent;
    if (type)
        m_Manager->Relist(t, *type);
}
void TweenRef::DoSetTimeScale(float timeScale)
{
    // A scale of 0 is accepted, and negative ones become 0. Unlike the delay and loops, the scale
    // can also be set on a nested tween.
    float s = CheckFinite(timeScale, "a time scale");
    if (auto* t = Get())
        t->m_TimeScale = s;
}

// --- Tweener ---

Tweener& Tweener::From(bool isRelative)
{
    auto* t = Get();
    if (!t || t->m_Kind != Detail::TweenKind::Tweener)
        return *this;
    // Start and end values are fixed once the tween has started, so swapping them now is refused.
    // For a text tween a second From ends here too, because SetupFrom sets this flag.
    if (t->m_StartupDone)
    {
        Engine::Log::Warning("From ignored: the tween has already started");
        return *this;
    }
    static_cast<Detail::TweenerObject*>(t)->SetupFrom(isRelative);
    return *this;
}

Tweener& Tweener::SetSnapping(bool snapping)
{
    auto* t = Get();
    if (t && t->m_Kind == Detail::TweenKind::Tweener)
        static_cast<Detail::TweenerObject*>(t)->m_Snapping = snapping;
    return *this;
}

Tweener& Tweener::SetPathOrientation(std::function<void(Engine::Vector3)> setEulerAngles, float lookAhead)
{
    auto* t = Get();
    // The kind alone does not tell a path from other value tweens, hence the dynamic_cast;
    // anything but a path tween ignores the call.
    auto* path = t && t->m_Kind == Detail::TweenKind::Tweener ? dynamic_cast<Detail::PathTweener*>(t) : nullptr;
    if (!path)
        return *this;
    path->m_Orientation = std::move(setEulerAngles);
    // NaN is replaced first because clamp would let it through. The limits keep the value strictly
    // between 0 and 1: 0 becomes 0.0001, and infinity becomes 0.9999.
    path->m_LookAhead = std::clamp(std::isnan(lookAhead) ? 0.01f : lookAhead, 0.0001f, 0.9999f);
    return *this;
}

// --- Sequence ---

namespace
{
Detail::SequenceObject* AsSequence(TweenObject* t)
{
    // Null stands for a dead handle as well as for a tween of another kind, and the callers then
    // do nothing.
    return t && t->m_Kind == Detail::TweenKind::Sequence ? static_cast<Detail::SequenceObject*>(t) : nullptr;
}

TweenObject* Child(const TweenRef& tween)
{
    TweenObject* c = tween.Get();
    // A dead child throws instead of being ignored, as the timeline would otherwise lack an item
    // unnoticed. Callers resolve the sequence first, so on a dead sequence this never runs.
    if (!c)
        throw std::invalid_argument("only a live tween can be added to a sequence");
    return c;
}

double Position(float at)
{
    if (std::isnan(at) || std::isinf(at))
        throw std::invalid_argument("a sequence position must be a finite number");
    // Also used for interval lengths. Negative input becomes 0, so the sequence receives finite,
    // non-negative seconds, widened to the double its items use.
    return at < 0.0f ? 0.0 : double(at);
}
} // namespace

Sequence& Sequence::Append(const TweenRef& tween)
{
    if (auto* s = AsSequence(Get()))
        s->Append(Child(tween));
    return *this;
}
Sequence& Sequence::AppendCallback(Engine::Action callback)
{
    // m_Length is the current end, the same position Append gives the next tween.
    if (auto* s = AsSequence(Get()))
        s->InsertCallback(s->m_Length, std::move(callback));
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds)
{
    if (auto* s = AsSequence(Get()))
        s->AppendInterval(Position(seconds));
    return *this;
}
Sequence& Sequence::Insert(float atPosition, const TweenRef& tween)
{
    if (auto* s = AsSequence(Get()))
        s->Insert(Position(atPosition), Child(tween));
    return *this;
}
Sequence& Sequence::InsertCallback(float atPosition, Engine::Action callback)
{
    if (auto* s = AsSequence(Get()))
        s->InsertCallback(Position(atPosition), std::move(callback));
    return *this;
}
Sequence& Sequence::Join(const TweenRef& tween)
{
    if (auto* s = AsSequence(Get()))
        s->Join(Child(tween));
    return *this;
}
Sequence& Sequence::Prepend(const TweenRef& tween)
{
    if (auto* s = AsSequence(Get()))
        s->Prepend(Child(tween));
    return *this;
}
Sequence& Sequence::PrependCallback(Engine::Action callback)
{
    if (auto* s = AsSequence(Get()))
        s->PrependCallback(std::move(callback));
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds)
{
    // With Position turning a negative interval into 0, prepending cannot move items to times
    // before the start.
    if (auto* s = AsSequence(Get()))
        s->PrependInterval(Position(seconds));
    return *this;
}

} // namespace TweenEngine
