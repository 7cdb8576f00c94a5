// Script name "OrviaTween" (no namespace): the tween facade. Omitted options take the defaults of
// OrviaTween.h; targets are engine objects (a destroyed one is an error when making a tween, and
// matches nothing in the global operations); `targetOrId` is such an object, a number or a string.

#include "orvia/runtime/OrviaTween.h"
#include "orvia/runtime/ScriptTween.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <vector>

namespace Orvia
{
namespace
{
using namespace Tweening;
using O = OrviaTween;
using Id = const TargetOrId&;
using Tr = Engine::Transform&;
using Rt = Engine::RectangleTransform&;
using Cam = Engine::Camera&;
using V2 = Engine::Vector2;
using V3 = Engine::Vector3;
using OB = std::optional<bool>;
using OI = std::optional<int>;
using OF = std::optional<float>;

// A destroyed object has no tweens left to act on (they die at their next step).
template <class F> auto Sel(Id t, F f) -> decltype(f(t.id))
{
    // The empty braces become the zero of whatever f returns: 0 for operations that count tweens,
    // false for IsTweening. The trailing return type in the signature is needed for this, because
    // a plain auto cannot be deduced from braces.
    if (t.destroyed)
        return {};
    return f(t.id);
}

// The (target, id) forms: the target is an engine object; a destroyed one matches nothing.
template <class F> int WithTarget(Id target, Id id, F f)
{
    // This check runs before the one for destroyed objects, so a number or string as target is an
    // error even when the id is a destroyed object. A destroyed target skips it and counts as no
    // match, not as a wrong argument.
    if (!target.destroyed && !target.id.AsObject())
        throw std::invalid_argument("a target object is needed here, not a number or a string");
    // The id may itself be an engine object, so it needs the same test as the target. Either one
    // being destroyed means 0 tweens affected, and f is not called.
    if (target.destroyed || id.destroyed)
        return 0;
    return f(target.id.AsObject(), id.id);
}

// Operations that take a target or id go through Sel or WithTarget, which stop destroyed objects
// before the facade is reached. The ones ending in All have no target to test and call the facade
// directly. A new operation with a target should use one of the two helpers as well.
void RegisterControl(LuaBind::LuaClassBuilder<OrviaTween>& c)
{
    // C++ default arguments are not part of a function's type, so each option is an optional here
    // and gets its default through value_or. These defaults repeat those in OrviaTween.h and must
    // be changed together with them. The inner lambdas may capture by reference because Sel and
    // WithTarget run them before returning; the registered outer ones capture nothing.
    c.Static("Sequence", [] { return O::Sequence(); })
        .Static("Clear", [](OB destroy) { return O::Clear(destroy.value_or(false)); })
        .Static("Complete",
                [](Id t, OB cb) { return Sel(t, [&](auto& id) { return O::Complete(id, cb.value_or(false)); }); })
        .Static("CompleteAll", [](OB cb) { return O::CompleteAll(cb.value_or(false)); })
        .Static("Flip", [](Id t) { return Sel(t, [](auto& id) { return O::Flip(id); }); })
        .Static("FlipAll", [] { return O::FlipAll(); })
        .Static("Goto", [](Id t, float to,
                           OB play) { return Sel(t, [&](auto& id) { return O::Goto(id, to, play.value_or(false)); }); })
        .Static("GotoAll", [](float to, OB play) { return O::GotoAll(to, play.value_or(false)); })
        .Static("IsTweening", [](Id t) { return Sel(t, [](auto& id) { return O::IsTweening(id); }); })
        .Static(
            "Kill",
            [](Id t, OB complete) { return Sel(t, [&](auto& id) { return O::Kill(id, complete.value_or(false)); }); })
        .Static("KillAll",
                [](OB complete, std::optional<std::vector<TargetOrId>> exclude) {
                    // Collects plain ids, since KillAll takes a span of TweenId and not of
                    // TargetOrId. The vector is a local that outlives the call reading it.
                    std::vector<TweenEngine::TweenId> ids;
                    // An omitted list leaves ids empty, so no tween is spared. Destroyed entries
                    // are left out: a list of three objects with one destroyed passes on two ids,
                    // and the tweens of the destroyed object are not protected.
                    if (exclude)
                        for (const TargetOrId& e : *exclude)
                            if (!e.destroyed)
                                ids.push_back(e.id);
                    // The vector converts to the span parameter without a copy. With no arguments
                    // from the script this is KillAll(false, {}), which kills without completing.
                    return O::KillAll(complete.value_or(false), ids);
                })
        .Static("Pause", [](Id t) { return Sel(t, [](auto& id) { return O::Pause(id); }); })
        .Static("PauseAll", [] { return O::PauseAll(); })
        .Static("Play", [](Id t) { return Sel(t, [](auto& id) { return O::Play(id); }); })
        .Static("Play",
                [](Id target, Id id) { return WithTarget(target, id, [](auto o, auto& i) { return O::Play(o, i); }); })
        .Static("PlayAll", [] { return O::PlayAll(); })
        .Static("PlayBackwards", [](Id t) { return Sel(t, [](auto& id) { return O::PlayBackwards(id); }); })
        .Static("PlayBackwards",
                [](Id target, Id id) {
                    // The pair form narrows by object and id, and both pass through WithTarget.
                    // The lambda gets the object as a pointer and the id by reference, matching
                    // the facade's two-argument overload.
                    return WithTarget(target, id, [](auto o, auto& i) { return O::PlayBackwards(o, i); });
                })
        .Static("PlayBackwardsAll", [] { return O::PlayBackwardsAll(); })
        .Static("PlayForward", [](Id t) { return Sel(t, [](auto& id) { return O::PlayForward(id); }); })
        .Static("PlayForward",
                [](Id target, Id id) {
                    return WithTarget(target, id, [](auto o, auto& i) { return O::PlayForward(o, i); });
                })
        .Static("PlayForwardAll", [] { return O::PlayForwardAll(); })
        .Static("Restart",
                [](Id t, OB delay) { return Sel(t, [&](auto& id) { return O::Restart(id, delay.value_or(true)); }); })
        .Static("Restart",
                [](Id target, Id id, OB delay) {
                    // The delay option is the third argument here but the second in the single
                    // form: Restart(obj, "open", false) against Restart(obj, false). It defaults
                    // to true in both, unlike the options of Complete, Goto and Kill, which
                    // default to false.
                    return WithTarget(target, id,
                                      [&](auto o, auto& i) { return O::Restart(o, i, delay.value_or(true)); });
                })
        .Static("RestartAll", [](OB delay) { return O::RestartAll(delay.value_or(true)); })
        .Static("Rewind",
                [](Id t, OB delay) { return Sel(t, [&](auto& id) { return O::Rewind(id, delay.value_or(true)); }); })
        .Static("RewindAll", [](OB delay) { return O::RewindAll(delay.value_or(true)); })
        .Static("SmoothRewind", [](Id t) { return Sel(t, [](auto& id) { return O::SmoothRewind(id); }); })
        .Static("SmoothRewindAll", [] { return O::SmoothRewindAll(); })
        .Static("TogglePause", [](Id t) { return Sel(t, [](auto& id) { return O::TogglePause(id); }); })
        .Static("TogglePauseAll", [] { return O::TogglePauseAll(); })
        .Static("TotalPlayingTweens", [] { return O::TotalPlayingTweens(); });
}

// Vectors are taken as separate numbers, so the duration comes after the last component: DOMove(t,
// 1, 2, 3, 0.5) moves to (1, 2, 3) in a duration of 0.5. Single-axis forms take one end value,
// then the duration.
void RegisterTransforms(LuaBind::LuaClassBuilder<OrviaTween>& c)
{
    // No target object is passed for a value tween, so nothing here ties it to the lifetime of an
    // object. The setter is called with the start value before this returns, so whatever the
    // script's function uses must be ready by then.
    c.Static("ToInt", [](Engine::Delegate<void(int)> setter, int from, int to,
                         float d) { return O::ToInt(setter, from, to, d); })
        .Static("ToFloat", [](Engine::Delegate<void(float)> setter, float from, float to,
                              float d) { return O::ToFloat(setter, from, to, d); })
        .Static("DOMove",
                [](Tr t, float x, float y, float z, float d, OB s) {
                    return O::DOMove(t, {x, y, z}, d, s.value_or(false));
                })
        .Static("DOLocalMove",
                [](Tr t, float x, float y, float z, float d, OB s) {
                    return O::DOLocalMove(t, {x, y, z}, d, s.value_or(false));
                })
        .Static("DOMoveX", [](Tr t, float e, float d, OB s) { return O::DOMoveX(t, e, d, s.value_or(false)); })
        .Static("DOMoveY", [](Tr t, float e, float d, OB s) { return O::DOMoveY(t, e, d, s.value_or(false)); })
        .Static("DOMoveZ", [](Tr t, float e, float d, OB s) { return O::DOMoveZ(t, e, d, s.value_or(false)); })
        .Static("DOLocalMoveX",
                [](Tr t, float e, float d, OB s) { return O::DOLocalMoveX(t, e, d, s.value_or(false)); })
        .Static("DOLocalMoveY",
                [](Tr t, float e, float d, OB s) { return O::DOLocalMoveY(t, e, d, s.value_or(false)); })
        .Static("DOLocalMoveZ",
                [](Tr t, float e, float d, OB s) { return O::DOLocalMoveZ(t, e, d, s.value_or(false)); })
        .Static("DOScale",
                [](Tr t, float x, float y, float z, float d) {
                    // The form per axis takes five arguments and the uniform one below takes
                    // three. DOScale(t, 2, 0.5) therefore scales to (2, 2, 2), while DOScale(t, 1,
                    // 2, 3, 0.5) scales to (1, 2, 3).
                    return O::DOScale(t, {x, y, z}, d);
                })
        .Static("DOScale", [](Tr t, float e, float d) { return O::DOScale(t, e, d); })
        .Static("DOScaleX", [](Tr t, float e, float d) { return O::DOScaleX(t, e, d); })
        .Static("DOScaleY", [](Tr t, float e, float d) { return O::DOScaleY(t, e, d); })
        .Static("DOScaleZ", [](Tr t, float e, float d) { return O::DOScaleZ(t, e, d); })
        .Static("DORotate",
                [](Tr t, float x, float y, float z, float d, std::optional<RotateMode> m) {
                    // The end is given as three Euler angles, not as a quaternion. An omitted mode
                    // becomes RotateMode::Fast, the same default as in the facade, and
                    // DOLocalRotate below must keep to it too.
                    return O::DORotate(t, {x, y, z}, d, m.value_or(RotateMode::Fast));
                })
        .Static("DOLocalRotate", [](Tr t, float x, float y, float z, float d, std::optional<RotateMode> m) {
            return O::DOLocalRotate(t, {x, y, z}, d, m.value_or(RotateMode::Fast));
        });
}

// The two forms of each shake: one strength for every axis, or one per axis.
template <class T, class F> void Shakes(LuaBind::LuaClassBuilder<OrviaTween>& c, const char* name, float strength, F f)
{
    // strength and f are captured by value because the registered functions are called long after
    // Shakes has returned; references to its parameters would dangle.
    c.Static(name, [strength, f](T& t, float d, OF s, OI v, OF r, OB fade) {
         // One number, or the default when it is omitted, is spread over the three axes. A
         // camera's DOShakePosition(cam, 0.5) gets k = 3 and so the strength (3, 3, 3), with
         // vibrato 10, randomness 90 and fading out.
         float k = s.value_or(strength);
         return f(t, d, V3{k, k, k}, v.value_or(O::kVibrato), r.value_or(O::kRandomness), fade.value_or(true));
     }).Static(name, [f](T& t, float d, float x, float y, float z, OI v, OF r, OB fade) {
        // Here the strengths are required, and the default strength is not used. Zeros limit the
        // shake to chosen axes: 0, 5, 0 gives strength on y alone.
        return f(t, d, V3{x, y, z}, v.value_or(O::kVibrato), r.value_or(O::kRandomness), fade.value_or(true));
    });
}

void RegisterShakesAndPaths(LuaBind::LuaClassBuilder<OrviaTween>& c)
{
    using E = Engine::Transform;
    using C = Engine::Camera;
    // The facade's shake functions are overloaded, some for both Transform and Camera, so their
    // bare names could not be passed as f. The lambda's first parameter picks the overload. T has
    // to be written out because nothing in the arguments of Shakes lets the compiler deduce it.
    Shakes<E>(c, "DOShakePosition", O::kShakeStrength,
              [](E& t, float d, V3 s, int v, float r, bool f) { return O::DOShakePosition(t, d, s, v, r, f); });
    Shakes<E>(c, "DOShakeRotation", O::kShakeRotationStrength,
              [](E& t, float d, V3 s, int v, float r, bool f) { return O::DOShakeRotation(t, d, s, v, r, f); });
    Shakes<E>(c, "DOShakeScale", O::kShakeStrength,
              [](E& t, float d, V3 s, int v, float r, bool f) { return O::DOShakeScale(t, d, s, v, r, f); });
    // The same script name as for transforms, registered again with a camera as first parameter.
    // Only the default strength differs: 3 for a camera position against 1 for a transform
    // position, while rotation uses 90 for both.
    Shakes<C>(c, "DOShakePosition", O::kCameraShakeStrength,
              [](C& t, float d, V3 s, int v, float r, bool f) { return O::DOShakePosition(t, d, s, v, r, f); });
    Shakes<C>(c, "DOShakeRotation", O::kShakeRotationStrength,
              [](C& t, float d, V3 s, int v, float r, bool f) { return O::DOShakeRotation(t, d, s, v, r, f); });
    using Path = const std::vector<V3>&;
    using OT = std::optional<PathType>;
    using OM = std::optional<PathMode>;
    // The point list reaches the facade as a span over this vector, so no points are copied here.
    // The fallback resolution of 10 is a literal repeated from the header's default argument, in
    // both path functions, and has no shared constant to keep them equal.
    c.Static("DOPath", [](Tr t, Path p, float d, OT type, OM mode, OI res) {
         return O::DOPath(t, p, d, type.value_or(PathType::Linear), mode.value_or(PathMode::Full3D), res.value_or(10));
     }).Static("DOLocalPath", [](Tr t, Path p, float d, OT type, OM mode, OI res) {
        return O::DOLocalPath(t, p, d, type.value_or(PathType::Linear), mode.value_or(PathMode::Full3D),
                              res.value_or(10));
    });
}

// Two-dimensional counterparts of the transform functions: an end point is x and y, then the
// duration. The pivot functions take no snapping option, because the facade offers none for them.
void RegisterRectangles(LuaBind::LuaClassBuilder<OrviaTween>& c)
{
    c.Static("DOAnchorMax",
             [](Rt t, float x, float y, float d, OB s) {
                 return O::DOAnchorMax(t, {x, y}, d, s.value_or(false));
             })
        .Static("DOAnchorMin",
                [](Rt t, float x, float y, float d, OB s) {
                    return O::DOAnchorMin(t, {x, y}, d, s.value_or(false));
                })
        .Static("DOAnchorPos",
                [](Rt t, float x, float y, float d, OB s) {
                    return O::DOAnchorPos(t, {x, y}, d, s.value_or(false));
                })
        .Static("DOAnchorPosX",
                [](Rt t, float e, float d, OB s) { return O::DOAnchorPosX(t, e, d, s.value_or(false)); })
        .Static("DOAnchorPosY",
                [](Rt t, float e, float d, OB s) { return O::DOAnchorPosY(t, e, d, s.value_or(false)); })
        .Static("DOJumpAnchorPos",
                [](Rt t, float x, float y, float power, int jumps, float d, OB s) {
                    // The jump's power and count sit between the end point and the duration and
                    // are both required, so only snapping can be omitted.
                    return O::DOJumpAnchorPos(t, {x, y}, power, jumps, d, s.value_or(false));
                })
        .Static("DOPunchAnchorPos",
                [](Rt t, float x, float y, float d, OI v, OF elasticity, OB s) {
                    return O::DOPunchAnchorPos(t, {x, y}, d, v.value_or(O::kVibrato), elasticity.value_or(1.0f),
                                               s.value_or(false));
                })
        .Static("DOShakeAnchorPos",
                [](Rt t, float d, OF strength, OI v, OF r, OB s, OB fade) {
                    // These shakes do not use Shakes, since they have two axes and an extra
                    // snapping option. The single strength is spread as there: when omitted, k =
                    // 100 gives (100, 100).
                    float k = strength.value_or(O::kAnchorShakeStrength);
                    return O::DOShakeAnchorPos(t, d, {k, k}, v.value_or(O::kVibrato), r.value_or(O::kRandomness),
                                               s.value_or(false), fade.value_or(true));
                })
        .Static("DOShakeAnchorPos",
                [](Rt t, float d, float x, float y, OI v, OF r, OB s, OB fade) {
                    // Snapping comes before fading out in this argument order, so a script that
                    // only wants to turn fading off has to pass nil for snapping first.
                    return O::DOShakeAnchorPos(t, d, {x, y}, v.value_or(O::kVibrato), r.value_or(O::kRandomness),
                                               s.value_or(false), fade.value_or(true));
                })
        .Static("DOPivot",
                [](Rt t, float x, float y, float d) {
                    return O::DOPivot(t, {x, y}, d);
                })
        .Static("DOPivotX", [](Rt t, float e, float d) { return O::DOPivotX(t, e, d); })
        .Static("DOPivotY", [](Rt t, float e, float d) { return O::DOPivotY(t, e, d); })
        .Static("DOSizeDelta", [](Rt t, float x, float y, float d, OB s) {
            return O::DOSizeDelta(t, {x, y}, d, s.value_or(false));
        });
}

// DOColor and DOFade are each registered for more than one target type. Inside each lambda the C++
// type of the first parameter selects the facade overload. Text and Image have no colour functions
// of their own here, as they are covered by the Graphic forms.
void RegisterCameraAndCanvas(LuaBind::LuaClassBuilder<OrviaTween>& c)
{
    c.Static("DONearClipPlane", [](Cam t, float e, float d) { return O::DONearClipPlane(t, e, d); })
        .Static("DOFarClipPlane", [](Cam t, float e, float d) { return O::DOFarClipPlane(t, e, d); })
        .Static("DOFieldOfView", [](Cam t, float e, float d) { return O::DOFieldOfView(t, e, d); })
        .Static("DOOrthoSize", [](Cam t, float e, float d) { return O::DOOrthoSize(t, e, d); })
        .Static("DOColor", [](Cam t, Engine::Color e, float d) { return O::DOColor(t, e, d); })
        .Static("DOColor",
                [](Cam t, float r, float g, float b, float a, float d) {
                    // The colour as four separate numbers, with alpha required. This form exists
                    // for cameras only; graphics take a Color value.
                    return O::DOColor(t, Engine::Color{r, g, b, a}, d);
                })
        .Static("DOFade", [](Engine::CanvasGroup& t, float e, float d) { return O::DOFade(t, e, d); })
        .Static("DOColor", [](Engine::Graphic& t, Engine::Color e, float d) { return O::DOColor(t, e, d); })
        .Static("DOFade", [](Engine::Graphic& t, float e, float d) { return O::DOFade(t, e, d); })
        .Static("DOText", [](Engine::Text& t, std::string e, float d) { return O::DOText(t, std::move(e), d); })
        .Static("DOFillAmount", [](Engine::Image& t, float e, float d) { return O::DOFillAmount(t, e, d); });
}

// All groups add to the one class builder, passed by reference, so scripts see a single OrviaTween
// table. No function name appears in more than one group, so the overloads of a name stay together
// and the order of these calls does not affect them.
LUABIND_REGISTER(RegisterOrviaTween)
{
    auto c = r.Class<OrviaTween>("OrviaTween");
    RegisterControl(c);
    RegisterTransforms(c);
    RegisterShakesAndPaths(c);
    RegisterRectangles(c);
    RegisterCameraAndCanvas(c);
}

} // namespace
} // namespace Orvia
