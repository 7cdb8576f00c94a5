/*
 * Builds tweens for engine objects and plain values, and passes global control calls to the
 * default tween manager. An object shortcut supplies a getter and a setter that hold the object
 * through a Ref; the manager creates a tween from them, and Wrap ties it to the object and turns
 * it into the handle the caller gets. Value tweens skip Wrap, as they have no object. Creation
 * goes through Use, which calls TweenModule::Ensure first, while control calls go through Manager,
 * which does not.
 */
#include "orvia/runtime/OrviaTween.h"

#include "orvia/runtime/TweenModule.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/TweenManager.h"

#include <stdexcept>

namespace Orvia
{

using Tweening::Tween;
using Tweening::TweenerPtr;
using V2 = Engine::Vector2;
using V3 = Engine::Vector3;

namespace
{

// The entry for code that creates a tween. Manager() returns the same object without the Ensure
// call, so a new shortcut has to start here.
TweenEngine::TweenManager& Use()
{
    TweenModule::Ensure();
    return TweenEngine::TweenManager::Default();
}

// The tween is found by its object and dies, untouched, with it.
template <class T> TweenerPtr Wrap(T& target, TweenEngine::Tweener tween, bool snapping = false)
{
    // The liveness check keeps its own copy of the Ref, because it is called long after the
    // reference parameter has gone out of scope.
    Engine::Ref<T> ref(&target);
    // The cast gives an object one address whatever T is, so tweens made through a base type and
    // through a derived type carry the same target. A derived pointer turned straight into an
    // untyped one could differ when a class has several bases.
    tween.SetTarget(static_cast<const Engine::Object*>(&target), [ref] { return bool(ref); });
    if (snapping)
        tween.SetSnapping(true);
    return Tween::Get<Tweening::Tweener>(tween);
}

// A property given by its getter and setter members. A dead object reads as the default value
// and ignores writes (the tween dies before that could happen; this is only a second fence).
template <auto Get, auto Set, class T, class V>
TweenerPtr MemberTween(T& target, V end, float duration, bool snapping = false)
{
    // V is deduced from the end value, so that argument decides the type that is interpolated, and
    // the getter's result is converted to it. Get and Set are template arguments, so the lambdas
    // need to capture nothing but the Ref.
    Engine::Ref<T> ref(&target);
    // Reads the property when the manager asks, not when the tween is built, so a change made in
    // between counts.
    auto getter = [ref]() -> V {
        T* t = ref.Get();
        return t ? V((t->*Get)()) : V{};
    };
    auto setter = [ref](V v) {
        if (T* t = ref.Get())
            (t->*Set)(v);
    };
    return Wrap(target, Use().To<V>(getter, setter, end, duration), snapping);
}

// A plain value: the engine reads the start through a getter that always gives it, and the
// setter sees it at once (before the first frame moves the value).
template <class V> TweenerPtr ValueTo(Engine::Delegate<void(V)> setter, V startValue, V endValue, float duration)
{
    // Checked before the manager is asked for anything, so the exception leaves no tween behind.
    if (!setter)
        throw std::invalid_argument("a value tween needs a setter function");
    // No target is set here, unlike in Wrap: nothing in this helper ends the tween when an object
    // used by the setter dies. A caller whose setter refers to such an object must kill the tween
    // through the handle.
    auto tween = Use().To<V>([startValue] { return startValue; }, [setter](V v) { setter(v); }, endValue, duration);
    TweenerPtr handle = Tween::Get<Tweening::Tweener>(tween);
    // The setter is the caller's code and may do anything, even touch other tweens, so the handle
    // is taken first. ToFloat(f, 2, 5, 1) has called f(2) by the time it returns.
    setter(startValue);
    return handle;
}

// Neither overload checks its index: an axis outside the range would silently become z here and y
// in the Vector2 form. CheckAxis has to run first.
float& Axis(V3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float& Axis(V2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The count is the number of components of the vector: axis 2 is z when the count is 3, and throws
// when it is 2.
void CheckAxis(int axis, int count)
{
    if (axis < 0 || axis >= count)
        throw std::invalid_argument("unknown axis " + std::to_string(axis));
}

// Tweens one component as a float. V has to be named by the caller, because it cannot be deduced
// from the getter and setter functions.
template <class T, class V, class Get, class Set>
TweenerPtr AxisTween(T& target, Get get, Set set, int axis, int count, float end, float duration, bool snapping)
{
    // Throws before a tween exists; after this the lambdas can use the axis without checking it
    // again.
    CheckAxis(axis, count);
    Engine::Ref<T> ref(&target);
    // The other components keep whatever they hold when each step is written.
    auto getter = [ref, get, axis]() -> float {
        T* t = ref.Get();
        V v = t ? get(*t) : V{};
        return Axis(v, axis);
    };
    auto setter = [ref, get, set, axis](float f) {
        if (T* t = ref.Get())
        {
            // Reads the whole vector afresh, changes one component and writes it back, which lets
            // tweens on different axes of one object run together. At (1, 5, 0) an x step to 2
            // writes (2, 5, 0), and a following y step to 6 reads that and writes (2, 6, 0). A
            // vector captured at the start would undo the other tween's work.
            V v = get(*t);
            Axis(v, axis) = f;
            set(*t, v);
        }
    };
    return Wrap(target, Use().To<float>(getter, setter, end, duration), snapping);
}

// Works on Vector3 values alone, so a two-component property needs adapters such as AnchorPos3 and
// SetAnchorPos3. The strength is given for each axis.
template <class T, class Get, class Set>
TweenerPtr ShakeTween(T& target, Get get, Set set, float duration, V3 strength, int vibrato, float randomness,
                      bool fadeOut, bool snapping = false)
{
    Engine::Ref<T> ref(&target);
    auto getter = [ref, get]() -> V3 {
        T* t = ref.Get();
        return t ? get(*t) : V3{};
    };
    auto setter = [ref, set](V3 v) {
        if (T* t = ref.Get())
            set(*t, v);
    };
    return Wrap(target, Use().Shake(getter, setter, duration, strength, vibrato, randomness, fadeOut), snapping);
}

// These free functions give the templates one call form, get(object) and set(object, value), for
// properties that are members or sit one object further away.
V3 LocalPosition(Engine::Transform& t) { return t.GetLocalPosition(); }
void SetLocalPosition(Engine::Transform& t, V3 v) { t.SetLocalPosition(v); }
V3 LocalEuler(Engine::Transform& t) { return t.GetLocalEulerAngles(); }
void SetLocalEuler(Engine::Transform& t, V3 v) { t.SetLocalEulerAngles(v); }
V3 LocalScale(Engine::Transform& t) { return t.GetLocalScale(); }
void SetLocalScale(Engine::Transform& t, V3 v) { t.SetLocalScale(v); }
// The camera's transform is what moves, but the tween's target stays the camera. It therefore ends
// with the camera and is found by the camera, not by the transform.
V3 CameraPosition(Engine::Camera& c) { return c.GetTransform()->GetLocalPosition(); }
void SetCameraPosition(Engine::Camera& c, V3 v) { c.GetTransform()->SetLocalPosition(v); }
V3 CameraEuler(Engine::Camera& c) { return c.GetTransform()->GetLocalEulerAngles(); }
void SetCameraEuler(Engine::Camera& c, V3 v) { c.GetTransform()->SetLocalEulerAngles(v); }
// Lifts the 2D position into the Vector3 form that the shake, jump and punch tweens need: (3, 4)
// becomes (3, 4, 0).
V3 AnchorPos3(Engine::RectangleTransform& r)
{
    V2 p = r.GetAnchoredPosition();
    return {p.x, p.y, 0.0f};
}
// Drops z, so movement on that axis has no effect. Callers pass 0 for it in their end, punch and
// strength vectors.
void SetAnchorPos3(Engine::RectangleTransform& r, V3 v) { r.SetAnchoredPosition({v.x, v.y}); }

// The end is given in Euler angles, but the current rotation is read and written as a quaternion;
// the mode tells the manager how to travel between them. The local flag is captured once and used
// by both lambdas, since reading in one space and writing in the other would make the object jump.
TweenerPtr RotateTween(Engine::Transform& target, bool local, V3 endEuler, float duration, Tweening::RotateMode mode)
{
    Engine::Ref<Engine::Transform> ref(&target);
    auto getter = [ref, local]() -> Engine::Quaternion {
        Engine::Transform* t = ref.Get();
        // Identity is named explicitly so that a dead object still reads as a valid rotation.
        return !t ? Engine::Quaternion::Identity() : local ? t->GetLocalRotation() : t->GetRotation();
    };
    auto setter = [ref, local](Engine::Quaternion q) {
        if (Engine::Transform* t = ref.Get())
            local ? t->SetLocalRotation(q) : t->SetRotation(q);
    };
    return Wrap(target, Use().ToRotation(getter, setter, endEuler, duration, Tweening::ToEngine(mode)));
}

// The waypoints are taken in the space the lambdas use: relative to the parent when local is set,
// world space otherwise. Passing the wrong flag sends an object under a moved parent along a
// shifted path.
TweenerPtr PathTween(Engine::Transform& target, bool local, std::span<const V3> path, float duration,
                     Tweening::PathType type, Tweening::PathMode mode, int resolution)
{
    Engine::Ref<Engine::Transform> ref(&target);
    auto getter = [ref, local]() -> V3 {
        Engine::Transform* t = ref.Get();
        return !t ? V3{} : local ? t->GetLocalPosition() : t->GetPosition();
    };
    auto setter = [ref, local](V3 v) {
        if (Engine::Transform* t = ref.Get())
            local ? t->SetLocalPosition(v) : t->SetPosition(v);
    };
    return Wrap(target, Use().ToPath(getter, setter, path, duration, Tweening::ToEngine(type), Tweening::ToEngine(mode),
                                     resolution));
}

} // namespace

// Serves the control functions, which act on tweens that exist already.
TweenEngine::TweenManager& OrviaTween::Manager() { return TweenEngine::TweenManager::Default(); }

// --- global control ---

Tweening::SequencePtr OrviaTween::Sequence() { return Tween::Get<Tweening::Sequence>(Use().CreateSequence()); }

int OrviaTween::Clear(bool destroy)
{
    // With destroy, the pooled handles go too, after the manager has been cleared. The result is
    // the manager's count, taken before the handles are destroyed.
    int n = Manager().Clear(destroy);
    if (destroy)
        Tween::DestroyPooled();
    return n;
}

// From here to TotalPlayingTweens the calls go straight to the manager and return its result. The
// exceptions are IsTweening and the two Restart forms for single tweens, which add a fixed last
// argument that callers cannot choose.
int OrviaTween::Complete(const TweenId& t, bool withCallbacks) { return Manager().Complete(t, withCallbacks); }
int OrviaTween::CompleteAll(bool withCallbacks) { return Manager().CompleteAll(withCallbacks); }
int OrviaTween::Flip(const TweenId& t) { return Manager().Flip(t); }
int OrviaTween::FlipAll() { return Manager().FlipAll(); }
int OrviaTween::Goto(const TweenId& t, float to, bool andPlay) { return Manager().Goto(t, to, andPlay); }
int OrviaTween::GotoAll(float to, bool andPlay) { return Manager().GotoAll(to, andPlay); }
bool OrviaTween::IsTweening(const TweenId& t) { return Manager().IsTweening(t, false); }
int OrviaTween::Kill(const TweenId& t, bool complete) { return Manager().Kill(t, complete); }
int OrviaTween::KillAll(bool complete, std::span<const TweenId> exclude)
{
    return Manager().KillAll(complete, exclude);
}
int OrviaTween::Pause(const TweenId& t) { return Manager().Pause(t); }
int OrviaTween::PauseAll() { return Manager().PauseAll(); }
int OrviaTween::Play(const TweenId& t) { return Manager().Play(t); }
// The target is an untyped pointer and is compared as an address. For tweens made here it has to
// be the Engine::Object address that Wrap sets; a pointer to another base of the same object may
// hold a different value.
int OrviaTween::Play(const void* target, const TweenId& id) { return Manager().Play(target, id); }
int OrviaTween::PlayAll() { return Manager().PlayAll(); }
int OrviaTween::PlayBackwards(const TweenId& t) { return Manager().PlayBackwards(t); }
int OrviaTween::PlayBackwards(const void* target, const TweenId& id) { return Manager().PlayBackwards(target, id); }
int OrviaTween::PlayBackwardsAll() { return Manager().PlayBackwardsAll(); }
int OrviaTween::PlayForward(const TweenId& t) { return Manager().PlayForward(t); }
int OrviaTween::PlayForward(const void* target, const TweenId& id) { return Manager().PlayForward(target, id); }
int OrviaTween::PlayForwardAll() { return Manager().PlayForwardAll(); }
int OrviaTween::Restart(const TweenId& t, bool includeDelay) { return Manager().Restart(t, includeDelay, -1.0f); }
int OrviaTween::Restart(const void* target, const TweenId& id, bool includeDelay)
{
    return Manager().Restart(target, id, includeDelay, -1.0f);
}
int OrviaTween::RestartAll(bool includeDelay) { return Manager().RestartAll(includeDelay); }
int OrviaTween::Rewind(const TweenId& t, bool includeDelay) { return Manager().Rewind(t, includeDelay); }
int OrviaTween::RewindAll(bool includeDelay) { return Manager().RewindAll(includeDelay); }
int OrviaTween::SmoothRewind(const TweenId& t) { return Manager().SmoothRewind(t); }
int OrviaTween::SmoothRewindAll() { return Manager().SmoothRewindAll(); }
int OrviaTween::TogglePause(const TweenId& t) { return Manager().TogglePause(t); }
int OrviaTween::TogglePauseAll() { return Manager().TogglePauseAll(); }
int OrviaTween::TotalPlayingTweens() { return Manager().TotalPlayingTweens(); }

// --- values ---

TweenerPtr OrviaTween::ToInt(Engine::Delegate<void(int)> setter, int startValue, int endValue, float duration)
{
    // The tween itself runs on int, so the setter receives whole numbers. As in ToFloat, an empty
    // setter throws std::invalid_argument.
    return ValueTo<int>(std::move(setter), startValue, endValue, duration);
}

TweenerPtr OrviaTween::ToFloat(Engine::Delegate<void(float)> setter, float startValue, float endValue, float duration)
{
    return ValueTo<float>(std::move(setter), startValue, endValue, duration);
}

// --- transforms ---

TweenerPtr OrviaTween::DOMove(Engine::Transform& target, V3 end, float duration, bool snapping)
{
    // Works in world space: the object heads for the same point even when its parent moves
    // meanwhile.
    return MemberTween<&Engine::Transform::GetPosition, &Engine::Transform::SetPosition>(target, end, duration,
                                                                                         snapping);
}

TweenerPtr OrviaTween::DOLocalMove(Engine::Transform& target, V3 end, float duration, bool snapping)
{
    // Works relative to the parent, so a moving parent carries the object and its end point along.
    return MemberTween<&Engine::Transform::GetLocalPosition, &Engine::Transform::SetLocalPosition>(target, end,
                                                                                                   duration, snapping);
}

TweenerPtr OrviaTween::DOMoveAxis(Engine::Transform& target, int axis, float end, float duration, bool snapping)
{
    using T = Engine::Transform;
    // The lambdas are needed because the free functions above cover the local position only. Axes
    // 0, 1 and 2 are x, y and z; another value throws.
    return AxisTween<T, V3>(
        target, [](T& o) { return o.GetPosition(); }, [](T& o, V3 v) { o.SetPosition(v); }, axis, 3, end, duration,
        snapping);
}

TweenerPtr OrviaTween::DOLocalMoveAxis(Engine::Transform& target, int axis, float end, float duration, bool snapping)
{
    using T = Engine::Transform;
    return AxisTween<T, V3>(target, &LocalPosition, &SetLocalPosition, axis, 3, end, duration, snapping);
}

TweenerPtr OrviaTween::DOScale(Engine::Transform& target, V3 end, float duration)
{
    return MemberTween<&Engine::Transform::GetLocalScale, &Engine::Transform::SetLocalScale>(target, end, duration);
}

TweenerPtr OrviaTween::DOScaleAxis(Engine::Transform& target, int axis, float end, float duration)
{
    // Since the other two components are read back at each step, scale tweens on different axes
    // can overlap.
    return AxisTween<Engine::Transform, V3>(target, &LocalScale, &SetLocalScale, axis, 3, end, duration, false);
}

TweenerPtr OrviaTween::DORotate(Engine::Transform& target, V3 endEuler, float duration, Tweening::RotateMode mode)
{
    // The flag selects world rotation here and the rotation relative to the parent in
    // DOLocalRotate.
    return RotateTween(target, false, endEuler, duration, mode);
}

TweenerPtr OrviaTween::DOLocalRotate(Engine::Transform& target, V3 endEuler, float duration, Tweening::RotateMode mode)
{
    return RotateTween(target, true, endEuler, duration, mode);
}

TweenerPtr OrviaTween::DOShakePosition(Engine::Transform& target, float duration, V3 strength, int vibrato,
                                       float randomness, bool fadeOut)
{
    // Shakes the local position, which leaves the parent free to move during the shake.
    return ShakeTween(target, &LocalPosition, &SetLocalPosition, duration, strength, vibrato, randomness, fadeOut);
}

TweenerPtr OrviaTween::DOShakeRotation(Engine::Transform& target, float duration, V3 strength, int vibrato,
                                       float randomness, bool fadeOut)
{
    // Treats the Euler angles as a plain vector, unlike RotateTween, which reads and writes
    // quaternions.
    return ShakeTween(target, &LocalEuler, &SetLocalEuler, duration, strength, vibrato, randomness, fadeOut);
}

TweenerPtr OrviaTween::DOShakeScale(Engine::Transform& target, float duration, V3 strength, int vibrato,
                                    float randomness, bool fadeOut)
{
    return ShakeTween(target, &LocalScale, &SetLocalScale, duration, strength, vibrato, randomness, fadeOut);
}

TweenerPtr OrviaTween::DOPath(Engine::Transform& target, std::span<const V3> path, float duration,
                              Tweening::PathType pathType, Tweening::PathMode pathMode, int resolution)
{
    return PathTween(target, false, path, duration, pathType, pathMode, resolution);
}

TweenerPtr OrviaTween::DOLocalPath(Engine::Transform& target, std::span<const V3> path, float duration,
                                   Tweening::PathType pathType, Tweening::PathMode pathMode, int resolution)
{
    return PathTween(target, true, path, duration, pathType, pathMode, resolution);
}

// --- rectangle transforms ---

TweenerPtr OrviaTween::DOAnchorMax(Engine::RectangleTransform& target, V2 end, float duration, bool snapping)
{
    // The Vector2 end makes MemberTween interpolate both components together.
    return MemberTween<&Engine::RectangleTransform::GetAnchorMax, &Engine::RectangleTransform::SetAnchorMax>(
        target, end, duration, snapping);
}

TweenerPtr OrviaTween::DOAnchorMin(Engine::RectangleTransform& target, V2 end, float duration, bool snapping)
{
    return MemberTween<&Engine::RectangleTransform::GetAnchorMin, &Engine::RectangleTransform::SetAnchorMin>(
        target, end, duration, snapping);
}

TweenerPtr OrviaTween::DOAnchorPos(Engine::RectangleTransform& target, V2 end, float duration, bool snapping)
{
    return MemberTween<&Engine::RectangleTransform::GetAnchoredPosition,
                       &Engine::RectangleTransform::SetAnchoredPosition>(target, end, duration, snapping);
}

TweenerPtr OrviaTween::DOAnchorPosAxis(Engine::RectangleTransform& target, int axis, float end, float duration,
                                       bool snapping)
{
    using T = Engine::RectangleTransform;
    // A Vector2 has two components, so the count is 2 and axis 2 throws here, although DOMoveAxis
    // accepts it.
    return AxisTween<T, V2>(
        target, [](T& o) { return o.GetAnchoredPosition(); }, [](T& o, V2 v) { o.SetAnchoredPosition(v); }, axis, 2,
        end, duration, snapping);
}

TweenerPtr OrviaTween::DOJumpAnchorPos(Engine::RectangleTransform& target, V2 end, float jumpPower, int numJumps,
                                       float duration, bool snapping)
{
    // Written out by hand because MemberTween can only ask for a plain To tween, while a jump
    // needs its own manager call with Vector3 values. An end of (10, 20) goes in as (10, 20, 0),
    // matching the z that AnchorPos3 reports.
    Engine::Ref<Engine::RectangleTransform> ref(&target);
    auto getter = [ref] { return ref ? AnchorPos3(*ref.Get()) : V3{}; };
    auto setter = [ref](V3 v) {
        if (auto* r = ref.Get())
            SetAnchorPos3(*r, v);
    };
    return Wrap(target, Use().Jump(getter, setter, {end.x, end.y, 0.0f}, jumpPower, numJumps, duration), snapping);
}

TweenerPtr OrviaTween::DOPunchAnchorPos(Engine::RectangleTransform& target, V2 punch, float duration, int vibrato,
                                        float elasticity, bool snapping)
{
    // Uses the same adapters as the jump. The punch vector gets a z of 0, because SetAnchorPos3
    // would discard that component anyway.
    Engine::Ref<Engine::RectangleTransform> ref(&target);
    auto getter = [ref] { return ref ? AnchorPos3(*ref.Get()) : V3{}; };
    auto setter = [ref](V3 v) {
        if (auto* r = ref.Get())
            SetAnchorPos3(*r, v);
    };
    return Wrap(target, Use().Punch(getter, setter, {punch.x, punch.y, 0.0f}, duration, vibrato, elasticity), snapping);
}

TweenerPtr OrviaTween::DOShakeAnchorPos(Engine::RectangleTransform& target, float duration, V2 strength, int vibrato,
                                        float randomness, bool snapping, bool fadeOut)
{
    // The two flags change places here: this method takes snapping before fadeOut, ShakeTween
    // takes fadeOut first. Both are bool, so a mix-up would compile without a word. The other
    // shakes leave snapping at its default of false.
    return ShakeTween(target, &AnchorPos3, &SetAnchorPos3, duration, {strength.x, strength.y, 0.0f}, vibrato,
                      randomness, fadeOut, snapping);
}

TweenerPtr OrviaTween::DOPivot(Engine::RectangleTransform& target, V2 end, float duration)
{
    return MemberTween<&Engine::RectangleTransform::GetPivot, &Engine::RectangleTransform::SetPivot>(target, end,
                                                                                                     duration);
}

TweenerPtr OrviaTween::DOPivotAxis(Engine::RectangleTransform& target, int axis, float end, float duration)
{
    using T = Engine::RectangleTransform;
    // Pivot tweens offer no snapping, hence the fixed false; the axis is 0 or 1.
    return AxisTween<T, V2>(
        target, [](T& o) { return o.GetPivot(); }, [](T& o, V2 v) { o.SetPivot(v); }, axis, 2, end, duration, false);
}

TweenerPtr OrviaTween::DOSizeDelta(Engine::RectangleTransform& target, V2 end, float duration, bool snapping)
{
    return MemberTween<&Engine::RectangleTransform::GetSizeDelta, &Engine::RectangleTransform::SetSizeDelta>(
        target, end, duration, snapping);
}

// --- cameras ---

TweenerPtr OrviaTween::DONearClipPlane(Engine::Camera& target, float end, float duration)
{
    // The camera shortcuts for single numbers pass a float end, so V is float and the property is
    // interpolated as one value.
    return MemberTween<&Engine::Camera::GetNearClipPlane, &Engine::Camera::SetNearClipPlane>(target, end, duration);
}

TweenerPtr OrviaTween::DOFarClipPlane(Engine::Camera& target, float end, float duration)
{
    return MemberTween<&Engine::Camera::GetFarClipPlane, &Engine::Camera::SetFarClipPlane>(target, end, duration);
}

TweenerPtr OrviaTween::DOFieldOfView(Engine::Camera& target, float end, float duration)
{
    return MemberTween<&Engine::Camera::GetFieldOfView, &Engine::Camera::SetFieldOfView>(target, end, duration);
}

TweenerPtr OrviaTween::DOOrthoSize(Engine::Camera& target, float end, float duration)
{
    return MemberTween<&Engine::Camera::GetOrthographicSize, &Engine::Camera::SetOrthographicSize>(target, end,
                                                                                                   duration);
}

TweenerPtr OrviaTween::DOColor(Engine::Camera& target, Engine::Color end, float duration)
{
    // Fades the background colour as a whole, alpha included.
    return MemberTween<&Engine::Camera::GetBackgroundColor, &Engine::Camera::SetBackgroundColor>(target, end, duration);
}

TweenerPtr OrviaTween::DOShakePosition(Engine::Camera& target, float duration, V3 strength, int vibrato,
                                       float randomness, bool fadeOut)
{
    // Goes through the camera's transform in local space, so a camera mounted on a moving parent
    // keeps following it while it shakes.
    return ShakeTween(target, &CameraPosition, &SetCameraPosition, duration, strength, vibrato, randomness, fadeOut);
}

TweenerPtr OrviaTween::DOShakeRotation(Engine::Camera& target, float duration, V3 strength, int vibrato,
                                       float randomness, bool fadeOut)
{
    return ShakeTween(target, &CameraEuler, &SetCameraEuler, duration, strength, vibrato, randomness, fadeOut);
}

// --- canvas ---

TweenerPtr OrviaTween::DOFade(Engine::CanvasGroup& target, float end, float duration)
{
    // A canvas group has alpha as a property of its own, so the plain member form is enough; a
    // Graphic keeps it inside the colour and needs the longer DOFade below.
    return MemberTween<&Engine::CanvasGroup::GetAlpha, &Engine::CanvasGroup::SetAlpha>(target, end, duration);
}

TweenerPtr OrviaTween::DOColor(Engine::Graphic& target, Engine::Color end, float duration)
{
    // Writes the complete colour at each step, alpha included. Running beside DOFade on the same
    // graphic, the two overwrite each other's alpha and the later write in a frame wins.
    return MemberTween<&Engine::Graphic::GetColor, &Engine::Graphic::SetColor>(target, end, duration);
}

TweenerPtr OrviaTween::DOFade(Engine::Graphic& target, float end, float duration)
{
    // Only the alpha moves: the colour may change meanwhile (a tint, another tween).
    Engine::Ref<Engine::Graphic> ref(&target);
    auto getter = [ref] { return ref ? ref.Get()->GetColor().a : 0.0f; };
    auto setter = [ref](float a) {
        if (Engine::Graphic* g = ref.Get())
        {
            // Takes the present colour and replaces its alpha alone. If the graphic turns from
            // white to red during the fade, a step to 0.4 writes red with alpha 0.4; a colour
            // captured at the start would turn it white again.
            Engine::Color c = g->GetColor();
            c.a = a;
            g->SetColor(c);
        }
    };
    return Wrap(target, Use().To<float>(getter, setter, end, duration));
}

TweenerPtr OrviaTween::DOText(Engine::Text& target, std::string end, float duration)
{
    Engine::Ref<Engine::Text> ref(&target);
    // Returns the text by value, so the result does not depend on the object staying alive; a dead
    // one reads as an empty string.
    auto getter = [ref]() -> std::string { return ref ? ref.Get()->GetText() : std::string(); };
    auto setter = [ref](const std::string& s) {
        if (Engine::Text* t = ref.Get())
            t->SetText(s);
    };
    // The end text was taken by value, so it can be moved on without a second copy.
    // ScrambleMode::None asks for no scrambled characters.
    return Wrap(target, Use().ToText(getter, setter, std::move(end), duration, true, TweenEngine::ScrambleMode::None));
}

TweenerPtr OrviaTween::DOFillAmount(Engine::Image& target, float end, float duration)
{
    return MemberTween<&Engine::Image::GetFillAmount, &Engine::Image::SetFillAmount>(target, end, duration);
}

} // namespace Orvia
