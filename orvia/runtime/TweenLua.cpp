// Script name "Orvia.Tweening.Tween": the handle every tween is seen through. A handle whose tween
// has died is refused by every call (ScriptTween.h).

#include "orvia/runtime/ScriptTween.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>

namespace Orvia::Tweening
{
namespace
{
using Engine::Action;
using P = const TweenPtr&;

// The lambdas take TweenPtr although the registered class is ScriptTween: the stack specialisation
// in ScriptTween.h turns the userdata into a handle and checks its generation first. A stale
// userdata therefore raises a script error before a lambda runs.
LUABIND_REGISTER(RegisterTweeningTween)
{
    // Complete, Flip and Kill return nothing. The methods that configure or steer playback return
    // t after the comma operator, so a script can chain them on the same handle. Names registered
    // more than once, such as SetEase, are overloads with different arguments.
    r.Class<ScriptTween>("Orvia.Tweening.Tween")
        .Method("Complete", [](P t) { t->Complete(); })
        .Method("Flip", [](P t) { t->Flip(); })
        .Method("Kill", [](P t, std::optional<bool> complete) { t->Kill(complete.value_or(false)); })
        .Method("Play", [](P t) { return t->Play(), t; })
        .Method("Pause", [](P t) { return t->Pause(), t; })
        .Method("PlayBackwards", [](P t) { return t->PlayBackwards(), t; })
        .Method("PlayForward", [](P t) { return t->PlayForward(), t; })
        .Method("Rewind",
                [](P t, std::optional<bool> includeDelay) { return t->Rewind(includeDelay.value_or(true)), t; })
        .Method("Restart",
                [](P t, std::optional<bool> includeDelay, std::optional<float> changeDelayTo) {
                    // Lambdas called through the binding cannot use C++ default arguments, so the
                    // defaults are repeated here with value_or. Keep them equal to those declared
                    // in Tween.h, or scripts and C++ callers will behave differently. The same
                    // goes for the other optional arguments in this table.
                    return t->Restart(includeDelay.value_or(true), changeDelayTo.value_or(-1.0f)), t;
                })
        .Method("SmoothRewind", [](P t) { return t->SmoothRewind(), t; })
        .Method("TogglePause", [](P t) { return t->TogglePause(), t; })
        .Method("IsActive", [](P t) { return t->IsActive(); })
        .Method("IsBackwards", [](P t) { return t->IsBackwards(); })
        .Method("IsComplete", [](P t) { return t->IsComplete(); })
        .Method("IsPlaying", [](P t) { return t->IsPlaying(); })
        .Method("IsInitialized", [](P t) { return t->IsInitialized(); })
        .Method("OnComplete", [](P t, Action a) { return t->OnComplete(std::move(a)), t; })
        .Method("OnPause", [](P t, Action a) { return t->OnPause(std::move(a)), t; })
        .Method("OnPlay", [](P t, Action a) { return t->OnPlay(std::move(a)), t; })
        .Method("OnRewind", [](P t, Action a) { return t->OnRewind(std::move(a)), t; })
        .Method("OnStart", [](P t, Action a) { return t->OnStart(std::move(a)), t; })
        .Method("OnStepComplete", [](P t, Action a) { return t->OnStepComplete(std::move(a)), t; })
        .Method("OnUpdate", [](P t, Action a) { return t->OnUpdate(std::move(a)), t; })
        .Method("OnWaypointChange",
                [](P t, Engine::Delegate<void(int)> a) { return t->OnWaypointChange(std::move(a)), t; })
        .Method("OnKill", [](P t, Action a) { return t->OnKill(std::move(a)), t; })
        .Method("SetAutoKill", [](P t, std::optional<bool> on) { return t->SetAutoKill(on.value_or(true)), t; })
        .Method("SetDelay", [](P t, float seconds) { return t->SetDelay(seconds), t; })
        .Method("SetEase", [](P t, Ease ease) { return t->SetEase(ease), t; })
        .Method("SetEase", [](P t, Ease ease, float overshoot) { return t->SetEase(ease, overshoot), t; })
        .Method("SetEase",
                [](P t, Ease ease, float amplitude, float period) { return t->SetEase(ease, amplitude, period), t; })
        .Method("SetId",
                [](P t, const TargetOrId& id) {
                    // A destroyed object matches nothing, so a tween given it as id could not be
                    // found by that id. Throwing before SetId leaves the tween's present id
                    // unchanged.
                    if (id.destroyed)
                        throw std::invalid_argument("a destroyed object cannot be a tween id");
                    return t->SetId(id.id), t;
                })
        .Method("SetLoops", [](P t, int loops) { return t->SetLoops(loops), t; })
        .Method("SetLoops", [](P t, int loops, LoopType type) { return t->SetLoops(loops, type), t; })
        .Method("SetRecyclable", [](P t, std::optional<bool> on) { return t->SetRecyclable(on.value_or(true)), t; })
        .Method("SetRelative", [](P t, std::optional<bool> on) { return t->SetRelative(on.value_or(true)), t; })
        .Method("SetSpeedBased", [](P t, std::optional<bool> on) { return t->SetSpeedBased(on.value_or(true)), t; })
        .Method("SetTarget",
                [](P t, Engine::Object& target) {
                    // The liveness check outlives this call, so it captures a Ref by value rather
                    // than the target reference, which would dangle once the object is destroyed.
                    Engine::Ref<Engine::Object> ref(&target);
                    // The raw pointer gives the tween its target, while the lambda reports whether
                    // that object still exists. Once it returns false the tween dies before its
                    // next step, and the kill hook then releases the handle.
                    return t->SetTarget(&target, [ref] { return bool(ref); }), t;
                })
        .Method("SetUpdate", [](P t, bool independent) { return t->SetUpdate(independent), t; })
        .Method("SetUpdate",
                [](P t, UpdateType type, std::optional<bool> independent) {
                    // The type passes through ToEngine, which accepts 0 to 2. A value of 3 throws
                    // "unknown update type 3" before the engine tween is changed.
                    return t->SetUpdate(type, independent.value_or(false)), t;
                })
        .Method("SetTimeScale", [](P t, float timeScale) { return t->SetTimeScale(timeScale), t; });
}

} // namespace
} // namespace Orvia::Tweening
