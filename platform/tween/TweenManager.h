#pragma once
// The tween engine: makes tweens and sequences, advances them when told to, and offers the
// global operations over all tweens or those of a target or id.
//
// Time: the owner calls Update(type, deltaTime, unscaledDeltaTime) once per frame for Normal
// and Late, once per fixed step for Fixed, and ManualUpdate whenever it likes for Manual. A
// tween set to independent update advances by the unscaled delta, others by the scaled one;
// both are multiplied by the manager's time scale and the tween's own. Negative and NaN deltas
// count as 0; one update advances at most 1e9 seconds. A tween made during an update starts
// moving at the next one.
//
// Defaults of a new tween: ease QuadOut (kDefaultEase; sequences Linear), one loop of type
// Restart, no delay, auto-kill on, playing, normal update, time scale 1.
//
// Durations, delays and time scales that are NaN or infinite are refused with
// std::invalid_argument; negative ones count as 0. A speed-based tween takes its duration
// argument as units per second (a speed of 0 completes at once).
//
// Deaths: every tween dies exactly once, by completing with auto-kill, by a kill, by Clear, or
// because its target's liveness check failed, and its kill callback runs then, exactly once.
// Callbacks may control, kill or complete any tween (their own too) and make new ones; an
// exception thrown by a callback is logged and the engine goes on. A getter or setter that
// throws kills its tween.
//
// Main thread only.

#include "platform/engine/Color.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenObject.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace TweenEngine
{

template <class T> using Getter = std::function<T()>;
template <class T> using Setter = std::function<void(T)>;

template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Engine::Vector2> ||
    std::is_same_v<T, Engine::Vector3> || std::is_same_v<T, Engine::Vector4> || std::is_same_v<T, Engine::Color> ||
    std::is_same_v<T, Engine::Rect>;

class TweenManager
{
public:
    static constexpr Ease kDefaultEase = Ease::QuadOut;

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The process-wide engine that the framework and the frame loop use.
    static TweenManager& Default();

    // --- making tweens (std::invalid_argument for an empty getter or setter) ---

    // A value from getter() to `end`: float, int, Vector2, Vector3, Vector4, Color or Rect.
    template <TweenValue T>
    Tweener To(std::type_identity_t<Getter<T>> getter, std::type_identity_t<Setter<T>> setter, T end, float duration)
    {
        return MakeValue<T>(std::move(getter), std::move(setter), end, duration);
    }
    // Text revealed towards `end` (see StringTweener.h).
    Tweener ToText(Getter<std::string> getter, std::function<void(const std::string&)> setter, std::string end,
                   float duration, bool richText = true, ScrambleMode scramble = ScrambleMode::None,
                   std::string scrambleChars = {});
    // A rotation towards end angles in degrees.
    Tweener ToRotation(Getter<Engine::Quaternion> getter, Setter<Engine::Quaternion> setter, Engine::Vector3 endEuler,
                       float duration, RotateMode mode = RotateMode::Fast);
    // A rotation towards an end rotation, the shortest way.
    Tweener ToQuaternion(Getter<Engine::Quaternion> getter, Setter<Engine::Quaternion> setter, Engine::Quaternion end,
                         float duration);
    // Along a path from the current position through the waypoints (at least one).
    Tweener ToPath(Getter<Engine::Vector3> getter, Setter<Engine::Vector3> setter,
                   std::span<const Engine::Vector3> waypoints, float duration, PathType type = PathType::Linear,
                   PathMode mode = PathMode::Full3D, int resolution = 10);
    // A shake about the current value: vibrato points per second, each turning 180 ± randomness
    // degrees (0..180) from the last, `strength` on each axis, fading out when asked.
    Tweener Shake(Getter<Engine::Vector3> getter, Setter<Engine::Vector3> setter, float duration,
                  Engine::Vector3 strength, int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    // A punch: out by `punch`, then swinging back and forth (elasticity 0..1) to the start.
    Tweener Punch(Getter<Engine::Vector3> getter, Setter<Engine::Vector3> setter, Engine::Vector3 punch, float duration,
                  int vibrato = 10, float elasticity = 1.0f);
    // Jumps to `end` in `numJumps` hops of height `jumpPower` (on Y).
    Tweener Jump(Getter<Engine::Vector3> getter, Setter<Engine::Vector3> setter, Engine::Vector3 end, float jumpPower,
                 int numJumps, float duration);
    // An empty sequence; it plays (from its first update) like any tween.
    Sequence CreateSequence();

    // --- time ---
    void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);
    void ManualUpdate(float deltaTime, float unscaledDeltaTime)
    {
        Update(UpdateType::Manual, deltaTime, unscaledDeltaTime);
    }
    float GetTimeScale() const { return m_TimeScale; }
    void SetTimeScale(float timeScale);

    // --- global operations. `targetOrId` matches a tween whose id equals it, or, when it is an
    // object, a tween whose target it is. Only top-level tweens are affected (nested ones follow
    // their sequence). Each returns the number of tweens affected. ---

    // Kills every tween (each kill callback runs). With `destroy`, also frees the pooled storage.
    int Clear(bool destroy = false);
    int Complete(const TweenId& targetOrId, bool withCallbacks = false);
    int CompleteAll(bool withCallbacks = false);
    int Flip(const TweenId& targetOrId);
    int FlipAll();
    int Goto(const TweenId& targetOrId, float to, bool andPlay = false);
    int GotoAll(float to, bool andPlay = false);
    // With alsoCheckIfIsPlaying false, a paused tween counts too.
    bool IsTweening(const TweenId& targetOrId, bool alsoCheckIfIsPlaying = false) const;
    int Kill(const TweenId& targetOrId, bool complete = false);
    int KillAll(bool complete = false, std::span<const TweenId> idsOrTargetsToExclude = {});
    int Pause(const TweenId& targetOrId);
    int PauseAll();
    int Play(const TweenId& targetOrId);
    int Play(const void* target, const TweenId& id); // tweens with both this target and this id
    int PlayAll();
    int PlayBackwards(const TweenId& targetOrId);
    int PlayBackwards(const void* target, const TweenId& id);
    int PlayBackwardsAll();
    int PlayForward(const TweenId& targetOrId);
    int PlayForward(const void* target, const TweenId& id);
    int PlayForwardAll();
    int Restart(const TweenId& targetOrId, bool includeDelay = true, float changeDelayTo = -1.0f);
    int Restart(const void* target, const TweenId& id, bool includeDelay = true, float changeDelayTo = -1.0f);
    int RestartAll(bool includeDelay = true);
    int Rewind(const TweenId& targetOrId, bool includeDelay = true);
    int RewindAll(bool includeDelay = true);
    int SmoothRewind(const TweenId& targetOrId);
    int SmoothRewindAll();
    int TogglePause(const TweenId& targetOrId);
    int TogglePauseAll();
    int TotalPlayingTweens() const;
    int TotalActiveTweens() const;
    // Handles of the live top-level tweens of a target or id.
    std::vector<Tween> TweensOf(const TweenId& targetOrId) const;

    // --- pool and randomness (tests, benchmarks) ---
    size_t PooledCount() const;        // dead objects waiting for reuse
    size_t AllocatedCount() const;     // objects owned, live or pooled
    void SetRandomSeed(uint64_t seed); // shakes and scrambled text
    uint64_t NextRandom();
    float RandomRange(float min, float max);

    // --- for the engine's own objects ---
    Detail::TweenObject* Resolve(uint32_t slot, uint32_t generation) const;
    void OnDied(Detail::TweenObject* tween);
    void Unlist(Detail::TweenObject* tween);
    void Relist(Detail::TweenObject* tween, UpdateType type);
    void EnterCallback() { ++m_CallbackDepth; }
    void LeaveCallback() { --m_CallbackDepth; }

private:
    template <class T> Tweener MakeValue(Getter<T> getter, Setter<T> setter, T end, float duration);
    template <class T> T* Acquire();
    void List(Detail::TweenObject* tween);
    TweenRef HandleOf(Detail::TweenObject* tween) { return TweenRef(this, tween->m_Slot, tween->m_Generation); }
    void Reclaim();
    void Compact();
    void DestroyPooled();
    static float CheckDuration(float duration);
    static uint16_t NextPoolKind();
    template <class T> static uint16_t PoolKindOf()
    {
        static const uint16_t kind = NextPoolKind();
        return kind;
    }

    struct Match
    {
        Detail::TweenObject* tween;
        uint32_t generation;
    };
    template <class Pred, class Op> int ForEach(Pred pred, Op op);
    template <class Pred> int CountIf(Pred pred) const;

    struct Slot
    {
        Detail::TweenObject* object = nullptr;
        uint32_t nextGeneration = 1;
    };

    std::vector<Detail::TweenObject*> m_Lists[kUpdateTypeCount];
    bool m_ListsDirty = false;
    std::vector<Slot> m_Slots;
    std::vector<uint32_t> m_FreeSlots;
    std::vector<std::vector<Detail::TweenObject*>> m_Pools;
    std::vector<Detail::TweenObject*> m_Dead;
    std::deque<std::vector<Match>> m_Scratch; // one per nesting depth; a deque keeps them in place
    size_t m_ScratchDepth = 0;
    int m_CallbackDepth = 0;
    bool m_InUpdate = false;
    bool m_DestroyPending = false;
    float m_TimeScale = 1.0f;
    uint64_t m_Random = 0x9E3779B97F4A7C15ull;
};

} // namespace TweenEngine
