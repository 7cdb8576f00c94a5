#pragma once
// The framework's tween handles. Scripts and views never hold the engine's tweens: every tween
// made through OrviaTween is handed out as a pooled handle of one of these types, which forwards
// to the engine tween it is bound to.
//
// A handle is bound (it controls one live tween) or free (in its type's pool). When its tween
// dies (completes with auto-kill, is killed or cleared, or its target is destroyed) the kill
// hook runs the handle's own OnKill action once, unbinds it and puts it back into the pool, from
// which the next tween of its type takes it. Each binding has its own generation, so whoever
// keeps a handle together with the generation it was given can tell that it has been reused
// (the script layer does this for every handle a script holds).
//
// Any operation on a free handle throws NullReferenceException: there is no tween to act on.
// Main thread only.

#include "orvia/runtime/TweeningEnums.h"
#include "platform/engine/Delegate.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Orvia::Tweening
{

// An operation on a handle whose tween is gone.
class NullReferenceException : public std::logic_error
{
public:
    NullReferenceException()
        : std::logic_error("NullReferenceException: Object reference not set to an instance of an object "
                           "(the tween of this handle has been killed)")
    {
    }
};

// The engine's value for each option as a script may have given it: std::invalid_argument for a
// number the enumeration does not have.
Ease ToEngine(Ease ease);
LoopType ToEngine(LoopType type);
TweenEngine::UpdateType ToEngine(UpdateType type);
RotateMode ToEngine(RotateMode mode);
PathType ToEngine(PathType type);
PathMode ToEngine(PathMode mode);

class Tween : public std::enable_shared_from_this<Tween>
{
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // A handle of type T bound to `engineTween`, from T's pool or new. The engine tween's kill
    // callback becomes the handle's kill hook (set nothing else there afterwards).
    template <class T> static std::shared_ptr<T> Get(const TweenEngine::TweenRef& engineTween)
    {
        static_assert(std::is_base_of_v<Tween, T>);
        std::shared_ptr<Tween> handle = Take(typeid(T), [] { return std::shared_ptr<Tween>(new T()); });
        handle->Bind(engineTween);
        return std::static_pointer_cast<T>(handle);
    }

    bool IsBound() const { return m_EngineTween.IsValid(); }
    // Moves on with every binding and every release: a (handle, generation) pair names one tween.
    uint32_t Generation() const { return m_Generation; }
    // The engine tween; throws NullReferenceException when free.
    const TweenEngine::Tween& EngineTween() const;

    void Complete();
    void Flip();
    void Kill(bool complete = false);

    Tween& Play();
    Tween& Pause();
    Tween& PlayBackwards();
    Tween& PlayForward();
    Tween& Rewind(bool includeDelay = true);
    Tween& Restart(bool includeDelay = true, float changeDelayTo = -1.0f);
    Tween& SmoothRewind();
    Tween& TogglePause();

    bool IsActive() const;
    bool IsBackwards() const;
    bool IsComplete() const;
    bool IsPlaying() const;
    bool IsInitialized() const;

    Tween& OnComplete(Engine::Action action);
    Tween& OnPause(Engine::Action action);
    Tween& OnPlay(Engine::Action action);
    Tween& OnRewind(Engine::Action action);
    Tween& OnStart(Engine::Action action);
    Tween& OnStepComplete(Engine::Action action);
    Tween& OnUpdate(Engine::Action action);
    Tween& OnWaypointChange(Engine::Delegate<void(int)> action);
    // Kept in m_OnKill: run once when the tween dies, then cleared.
    Tween& OnKill(Engine::Action action);

    Tween& SetAutoKill(bool autoKillOnCompletion = true);
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);
    Tween& SetEase(Ease ease, float amplitude, float period);
    Tween& SetId(TweenEngine::TweenId id);
    Tween& SetLoops(int loops);
    Tween& SetLoops(int loops, LoopType loopType);
    Tween& SetRecyclable(bool recyclable = true);
    Tween& SetRelative(bool isRelative = true);
    Tween& SetSpeedBased(bool isSpeedBased = true);
    // isAlive, when given, is asked before every step: the tween dies when it says false.
    Tween& SetTarget(const void* target, std::function<bool()> isAlive = {});
    Tween& SetUpdate(bool isIndependentUpdate);
    Tween& SetUpdate(UpdateType updateType, bool isIndependentUpdate = false);
    Tween& SetTimeScale(float timeScale);

    // The script layer's view of the current binding (see ScriptTween.h); dropped on release.
    std::weak_ptr<void> m_ScriptView;

    // Pool inspection and clean-up.
    static size_t PooledCount(std::type_index type);
    static size_t HandleCount();
    // Forgets the free handles (the bound ones stay; they return to fresh pools).
    static void DestroyPooled();

protected:
    Tween();
    TweenEngine::Tween& Bound();
    friend class Sequence;

    TweenEngine::Tween m_EngineTween;
    Engine::Action m_OnKill;

private:
    static std::shared_ptr<Tween> Take(std::type_index type, std::shared_ptr<Tween> (*make)());
    void Bind(const TweenEngine::TweenRef& engineTween);
    void OnEngineKill();

    std::type_index m_Type;
    uint32_t m_Generation = 0;
    // Made once per handle, so that binding allocates nothing.
    Engine::Action m_KillHook;

    // Free handles by type.
    static std::unordered_map<std::type_index, std::vector<std::shared_ptr<Tween>>>& m_TweenPool();
};

using TweenPtr = std::shared_ptr<Tween>;

} // namespace Orvia::Tweening
