/*
 * Implements pooled handles that forward to engine tweens. Take supplies a free handle or makes
 * one, Bind attaches it to a live tween and installs the kill hook, and OnEngineKill detaches it,
 * runs the user's action and returns it to its type's pool. Two static lists share ownership: one
 * holds every handle, the other just the free ones. Forwarding calls go through Bound or
 * EngineTween, which throw on a free handle.
 */
#include "orvia/runtime/Tween.h"

#include "platform/engine/Log.h"
#include "platform/tween/Easing.h"

#include <algorithm>
#include <string>

namespace Orvia::Tweening
{

namespace
{
// Every handle ever made and not destroyed: bound handles have no other owner while nobody
// holds them, and their engine tween's kill hook refers to them.
std::vector<std::shared_ptr<Tween>>& AllHandles()
{
    static std::vector<std::shared_ptr<Tween>> all;
    return all;
}

// The bound is inclusive and the enumeration must run from 0 without gaps. A loop type of 3
// against last 2 throws "unknown loop type 3".
template <class E> E Checked(int value, int last, const char* what)
{
    if (value < 0 || value > last)
        throw std::invalid_argument(std::string("unknown ") + what + " " + std::to_string(value));
    return static_cast<E>(value);
}
} // namespace

Ease ToEngine(Ease ease) { return TweenEngine::Easing::FromInt(static_cast<int>(ease)); }
LoopType ToEngine(LoopType type) { return Checked<LoopType>(static_cast<int>(type), 2, "loop type"); }
// Casts by number from one enumeration to another, so both must keep the same values in the same
// order.
TweenEngine::UpdateType ToEngine(UpdateType type)
{
    return Checked<TweenEngine::UpdateType>(static_cast<int>(type), 2, "update type");
}
RotateMode ToEngine(RotateMode mode) { return Checked<RotateMode>(static_cast<int>(mode), 3, "rotate mode"); }
PathType ToEngine(PathType type) { return Checked<PathType>(static_cast<int>(type), 1, "path type"); }
PathMode ToEngine(PathMode mode) { return Checked<PathMode>(static_cast<int>(mode), 3, "path mode"); }

std::unordered_map<std::type_index, std::vector<std::shared_ptr<Tween>>>& Tween::m_TweenPool()
{
    static std::unordered_map<std::type_index, std::vector<std::shared_ptr<Tween>>> pool;
    return pool;
}

// The hook captures a raw this. That holds because handles cannot be copied and AllHandles owns a
// bound one until its tween has died.
Tween::Tween() : m_Type(typeid(Tween)), m_KillHook([this] { OnEngineKill(); }) {}

// Reuses the handle released last and calls make only when the stack is empty. The type is
// recorded here because the base constructor does not know the derived type, and release needs it
// to find the right pool.
std::shared_ptr<Tween> Tween::Take(std::type_index type, std::shared_ptr<Tween> (*make)())
{
    std::vector<std::shared_ptr<Tween>>& stack = m_TweenPool()[type];
    if (!stack.empty())
    {
        std::shared_ptr<Tween> handle = std::move(stack.back());
        stack.pop_back();
        return handle;
    }
    std::shared_ptr<Tween> handle = make();
    handle->m_Type = type;
    AllHandles().push_back(handle);
    return handle;
}

void Tween::Bind(const TweenEngine::TweenRef& engineTween)
{
    // Take has already removed the handle from the pool, so it goes back before the throw;
    // otherwise it would stay in AllHandles and never be reused.
    if (!engineTween.IsValid())
    {
        m_TweenPool()[m_Type].push_back(shared_from_this());
        throw std::invalid_argument("a tween handle needs a live tween");
    }
    m_EngineTween = TweenEngine::Tween(engineTween);
    m_OnKill = nullptr;
    // Zero is skipped on wrap-around, so it only ever marks a handle that was never bound. A new
    // handle goes from 0 to 1 when bound, 2 when released and 3 when bound again; 4294967295 is
    // followed by 1.
    if (++m_Generation == 0)
        m_Generation = 1;
    // The hook takes the engine's kill callback, which is why a user's action is stored in
    // m_OnKill instead.
    m_EngineTween.OnKill(m_KillHook);
}

void Tween::OnEngineKill()
{
    // Unbound before the action runs: the action may start tweens (which must not get this
    // handle while it is still busy) and a call on this handle from inside it finds no tween.
    std::shared_ptr<Tween> self = shared_from_this();
    // Moved to a local and cleared, so the action runs once and cannot carry over to the handle's
    // next tween.
    Engine::Action onKill = std::move(m_OnKill);
    m_OnKill = nullptr;
    m_EngineTween = TweenEngine::Tween();
    if (++m_Generation == 0)
        m_Generation = 1;
    // Drops the link to the old userdata, whose generation no longer matches, so the next binding
    // starts without it.
    m_ScriptView.reset();
    if (onKill)
    {
        // A std::exception from the action is logged and goes no further, so the handle still
        // reaches the pool below.
        try
        {
            onKill();
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error(std::string("OnKill of a tween: ") + e.what());
        }
    }
    m_TweenPool()[m_Type].push_back(std::move(self));
}

const TweenEngine::Tween& Tween::EngineTween() const
{
    if (!m_EngineTween.IsValid())
        throw NullReferenceException();
    return m_EngineTween;
}

TweenEngine::Tween& Tween::Bound()
{
    if (!m_EngineTween.IsValid())
        throw NullReferenceException();
    return m_EngineTween;
}

void Tween::Complete() { Bound().Complete(); }
void Tween::Flip() { Bound().Flip(); }
void Tween::Kill(bool complete) { Bound().Kill(complete); }

// The comma operator discards the engine's result and returns this handle, so chained calls stay
// on the handle. The other forwarding methods that return Tween& do the same.
Tween& Tween::Play() { return Bound().Play(), *this; }
Tween& Tween::Pause() { return Bound().Pause(), *this; }
Tween& Tween::PlayBackwards() { return Bound().PlayBackwards(), *this; }
Tween& Tween::PlayForward() { return Bound().PlayForward(), *this; }
Tween& Tween::Rewind(bool includeDelay) { return Bound().Rewind(includeDelay), *this; }
Tween& Tween::Restart(bool includeDelay, float changeDelayTo)
{
    return Bound().Restart(includeDelay, changeDelayTo), *this;
}
Tween& Tween::SmoothRewind() { return Bound().SmoothRewind(), *this; }
Tween& Tween::TogglePause() { return Bound().TogglePause(), *this; }

bool Tween::IsActive() const { return EngineTween().IsActive(); }
bool Tween::IsBackwards() const { return EngineTween().IsBackwards(); }
bool Tween::IsComplete() const { return EngineTween().IsComplete(); }
bool Tween::IsPlaying() const { return EngineTween().IsPlaying(); }
bool Tween::IsInitialized() const { return EngineTween().IsInitialized(); }

Tween& Tween::OnComplete(Engine::Action a) { return Bound().OnComplete(std::move(a)), *this; }
Tween& Tween::OnPause(Engine::Action a) { return Bound().OnPause(std::move(a)), *this; }
Tween& Tween::OnPlay(Engine::Action a) { return Bound().OnPlay(std::move(a)), *this; }
Tween& Tween::OnRewind(Engine::Action a) { return Bound().OnRewind(std::move(a)), *this; }
Tween& Tween::OnStart(Engine::Action a) { return Bound().OnStart(std::move(a)), *this; }
Tween& Tween::OnStepComplete(Engine::Action a) { return Bound().OnStepComplete(std::move(a)), *this; }
Tween& Tween::OnUpdate(Engine::Action a) { return Bound().OnUpdate(std::move(a)), *this; }
Tween& Tween::OnWaypointChange(Engine::Delegate<void(int)> a) { return Bound().OnWaypointChange(std::move(a)), *this; }
Tween& Tween::OnKill(Engine::Action a)
{
    // Called only for its check: a free handle throws instead of storing an action that no tween
    // would run. A later call replaces the earlier action.
    Bound();
    m_OnKill = std::move(a);
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) { return Bound().SetAutoKill(autoKill), *this; }
Tween& Tween::SetDelay(float seconds) { return Bound().SetDelay(seconds), *this; }
Tween& Tween::SetEase(Ease ease) { return Bound().SetEase(ToEngine(ease)), *this; }
Tween& Tween::SetEase(Ease ease, float overshoot) { return Bound().SetEase(ToEngine(ease), overshoot), *this; }
Tween& Tween::SetEase(Ease ease, float amplitude, float period)
{
    return Bound().SetEase(ToEngine(ease), amplitude, period), *this;
}
Tween& Tween::SetId(TweenEngine::TweenId id) { return Bound().SetId(std::move(id)), *this; }
Tween& Tween::SetLoops(int loops) { return Bound().SetLoops(loops), *this; }
Tween& Tween::SetLoops(int loops, LoopType type) { return Bound().SetLoops(loops, ToEngine(type)), *this; }
Tween& Tween::SetRecyclable(bool recyclable) { return Bound().SetRecyclable(recyclable), *this; }
Tween& Tween::SetRelative(bool relative) { return Bound().SetRelative(relative), *this; }
Tween& Tween::SetSpeedBased(bool speedBased) { return Bound().SetSpeedBased(speedBased), *this; }
Tween& Tween::SetTarget(const void* target, std::function<bool()> isAlive)
{
    return Bound().SetTarget(target, std::move(isAlive)), *this;
}
Tween& Tween::SetUpdate(bool independent) { return Bound().SetUpdate(independent), *this; }
Tween& Tween::SetUpdate(UpdateType type, bool independent)
{
    return Bound().SetUpdate(ToEngine(type), independent), *this;
}
Tween& Tween::SetTimeScale(float timeScale) { return Bound().SetTimeScale(timeScale), *this; }

size_t Tween::PooledCount(std::type_index type)
{
    // Uses find because operator[] would add an empty pool for each type asked about.
    auto it = m_TweenPool().find(type);
    return it == m_TweenPool().end() ? 0 : it->second.size();
}

size_t Tween::HandleCount() { return AllHandles().size(); }

// A free handle is owned by both lists, so it must leave both to be destroyed; one still held
// elsewhere lives until that holder lets go. With five handles of which three are free,
// HandleCount drops to 2. A handle whose OnKill action is running is not in a pool yet and is
// kept.
void Tween::DestroyPooled()
{
    std::vector<std::shared_ptr<Tween>>& all = AllHandles();
    for (auto& [type, stack] : m_TweenPool())
    {
        for (const std::shared_ptr<Tween>& handle : stack)
            std::erase(all, handle);
        stack.clear();
    }
}

} // namespace Orvia::Tweening
