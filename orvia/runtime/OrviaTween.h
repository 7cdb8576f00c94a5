#pragma once
// The static tween facade of the framework: creates tweens with a fixed set of operations and
// defaults and controls them globally, over the process-wide tween engine. Every tween is handed
// out as a pooled handle (Tween.h). Each tween of an object is targeted at it: the global
// operations find it by that object, and a tween whose object is destroyed dies before it would
// touch it.
//
// `targetOrId` is a target object (the same object the tween was made for, e.g. the transform)
// or an id set with SetId. Operations return the number of tweens affected.
//
// Bad arguments: a duration, delay or value that is NaN or infinite, an unknown ease or option
// number throw std::invalid_argument; negative durations and delays count as 0. The first use
// puts the tween module (TweenModule.h) on the framework object when there is one.
// Main thread only.

#include "orvia/runtime/Sequence.h"
#include "orvia/runtime/Tweener.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"

#include <span>
#include <string>
#include <vector>

namespace Engine
{
class Transform;
class RectangleTransform;
class Camera;
class CanvasGroup;
class Graphic;
class Text;
class Image;
} // namespace Engine

namespace Orvia
{

class OrviaTween
{
public:
    using TweenId = TweenEngine::TweenId;
    using Tweener = Tweening::Tweener;
    using TweenerPtr = Tweening::TweenerPtr;
    using SequencePtr = Tweening::SequencePtr;

    static constexpr float kShakeStrength = 1.0f;
    static constexpr float kShakeRotationStrength = 90.0f;
    static constexpr float kCameraShakeStrength = 3.0f;
    static constexpr float kAnchorShakeStrength = 100.0f;
    static constexpr int kVibrato = 10;
    static constexpr float kRandomness = 90.0f;

    // --- global control ---
    static SequencePtr Sequence();
    // Kills every tween (each kill action runs, every handle returns to its pool); with
    // `destroy` the free handles and the engine's pooled storage are freed too.
    static int Clear(bool destroy = false);
    static int Complete(const TweenId& targetOrId, bool withCallbacks = false);
    static int CompleteAll(bool withCallbacks = false);
    static int Flip(const TweenId& targetOrId);
    static int FlipAll();
    static int Goto(const TweenId& targetOrId, float to, bool andPlay = false);
    static int GotoAll(float to, bool andPlay = false);
    static bool IsTweening(const TweenId& targetOrId);
    static int Kill(const TweenId& targetOrId, bool complete = false);
    static int KillAll(bool complete = false, std::span<const TweenId> idsOrTargetsToExclude = {});
    static int Pause(const TweenId& targetOrId);
    static int PauseAll();
    static int Play(const TweenId& targetOrId);
    static int Play(const void* target, const TweenId& id);
    static int PlayAll();
    static int PlayBackwards(const TweenId& targetOrId);
    static int PlayBackwards(const void* target, const TweenId& id);
    static int PlayBackwardsAll();
    static int PlayForward(const TweenId& targetOrId);
    static int PlayForward(const void* target, const TweenId& id);
    static int PlayForwardAll();
    static int Restart(const TweenId& targetOrId, bool includeDelay = true);
    static int Restart(const void* target, const TweenId& id, bool includeDelay = true);
    static int RestartAll(bool includeDelay = true);
    static int Rewind(const TweenId& targetOrId, bool includeDelay = true);
    static int RewindAll(bool includeDelay = true);
    static int SmoothRewind(const TweenId& targetOrId);
    static int SmoothRewindAll();
    static int TogglePause(const TweenId& targetOrId);
    static int TogglePauseAll();
    static int TotalPlayingTweens();

    // --- values --- The setter gets the start value at once (so a script sees it before the
    // first frame moves the value), then every value the tween passes through.
    static TweenerPtr ToInt(Engine::Delegate<void(int)> setter, int startValue, int endValue, float duration);
    static TweenerPtr ToFloat(Engine::Delegate<void(float)> setter, float startValue, float endValue, float duration);

    // --- transforms ---
    static TweenerPtr DOMove(Engine::Transform& target, Engine::Vector3 end, float duration, bool snapping = false);
    static TweenerPtr DOLocalMove(Engine::Transform& target, Engine::Vector3 end, float duration,
                                  bool snapping = false);
    // axis: 0 x, 1 y, 2 z
    static TweenerPtr DOMoveAxis(Engine::Transform& target, int axis, float end, float duration, bool snapping = false);
    static TweenerPtr DOLocalMoveAxis(Engine::Transform& target, int axis, float end, float duration,
                                      bool snapping = false);
    static TweenerPtr DOMoveX(Engine::Transform& t, float end, float d, bool snap = false)
    {
        return DOMoveAxis(t, 0, end, d, snap);
    }
    static TweenerPtr DOMoveY(Engine::Transform& t, float end, float d, bool snap = false)
    {
        return DOMoveAxis(t, 1, end, d, snap);
    }
    static TweenerPtr DOMoveZ(Engine::Transform& t, float end, float d, bool snap = false)
    {
        return DOMoveAxis(t, 2, end, d, snap);
    }
    static TweenerPtr DOLocalMoveX(Engine::Transform& t, float end, float d, bool snap = false)
    {
        return DOLocalMoveAxis(t, 0, end, d, snap);
    }
    static TweenerPtr DOLocalMoveY(Engine::Transform& t, float end, float d, bool snap = false)
    {
        return DOLocalMoveAxis(t, 1, end, d, snap);
    }
    static TweenerPtr DOLocalMoveZ(Engine::Transform& t, float end, float d, bool snap = false)
    {
        return DOLocalMoveAxis(t, 2, end, d, snap);
    }
    static TweenerPtr DOScale(Engine::Transform& target, Engine::Vector3 end, float duration);
    static TweenerPtr DOScale(Engine::Transform& target, float end, float duration)
    {
        return DOScale(target, Engine::Vector3(end, end, end), duration);
    }
    static TweenerPtr DOScaleX(Engine::Transform& t, float end, float d) { return DOScaleAxis(t, 0, end, d); }
    static TweenerPtr DOScaleY(Engine::Transform& t, float end, float d) { return DOScaleAxis(t, 1, end, d); }
    static TweenerPtr DOScaleZ(Engine::Transform& t, float end, float d) { return DOScaleAxis(t, 2, end, d); }
    static TweenerPtr DOScaleAxis(Engine::Transform& target, int axis, float end, float duration);
    static TweenerPtr DORotate(Engine::Transform& target, Engine::Vector3 endEuler, float duration,
                               Tweening::RotateMode mode = Tweening::RotateMode::Fast);
    static TweenerPtr DOLocalRotate(Engine::Transform& target, Engine::Vector3 endEuler, float duration,
                                    Tweening::RotateMode mode = Tweening::RotateMode::Fast);
    // Shakes of the local position, the local Euler angles and the local scale.
    static TweenerPtr DOShakePosition(Engine::Transform& target, float duration, Engine::Vector3 strength,
                                      int vibrato = kVibrato, float randomness = kRandomness, bool fadeOut = true);
    static TweenerPtr DOShakeRotation(Engine::Transform& target, float duration, Engine::Vector3 strength,
                                      int vibrato = kVibrato, float randomness = kRandomness, bool fadeOut = true);
    static TweenerPtr DOShakeScale(Engine::Transform& target, float duration, Engine::Vector3 strength,
                                   int vibrato = kVibrato, float randomness = kRandomness, bool fadeOut = true);
    static TweenerPtr DOPath(Engine::Transform& target, std::span<const Engine::Vector3> path, float duration,
                             Tweening::PathType pathType = Tweening::PathType::Linear,
                             Tweening::PathMode pathMode = Tweening::PathMode::Full3D, int resolution = 10);
    static TweenerPtr DOLocalPath(Engine::Transform& target, std::span<const Engine::Vector3> path, float duration,
                                  Tweening::PathType pathType = Tweening::PathType::Linear,
                                  Tweening::PathMode pathMode = Tweening::PathMode::Full3D, int resolution = 10);

    // --- rectangle transforms ---
    static TweenerPtr DOAnchorMax(Engine::RectangleTransform& target, Engine::Vector2 end, float duration,
                                  bool snapping = false);
    static TweenerPtr DOAnchorMin(Engine::RectangleTransform& target, Engine::Vector2 end, float duration,
                                  bool snapping = false);
    static TweenerPtr DOAnchorPos(Engine::RectangleTransform& target, Engine::Vector2 end, float duration,
                                  bool snapping = false);
    // axis: 0 x, 1 y
    static TweenerPtr DOAnchorPosAxis(Engine::RectangleTransform& target, int axis, float end, float duration,
                                      bool snapping = false);
    static TweenerPtr DOAnchorPosX(Engine::RectangleTransform& t, float end, float d, bool snap = false)
    {
        return DOAnchorPosAxis(t, 0, end, d, snap);
    }
    static TweenerPtr DOAnchorPosY(Engine::RectangleTransform& t, float end, float d, bool snap = false)
    {
        return DOAnchorPosAxis(t, 1, end, d, snap);
    }
    static TweenerPtr DOJumpAnchorPos(Engine::RectangleTransform& target, Engine::Vector2 end, float jumpPower,
                                      int numJumps, float duration, bool snapping = false);
    static TweenerPtr DOPunchAnchorPos(Engine::RectangleTransform& target, Engine::Vector2 punch, float duration,
                                       int vibrato = kVibrato, float elasticity = 1.0f, bool snapping = false);
    static TweenerPtr DOShakeAnchorPos(Engine::RectangleTransform& target, float duration, Engine::Vector2 strength,
                                       int vibrato = kVibrato, float randomness = kRandomness, bool snapping = false,
                                       bool fadeOut = true);
    static TweenerPtr DOPivot(Engine::RectangleTransform& target, Engine::Vector2 end, float duration);
    static TweenerPtr DOPivotAxis(Engine::RectangleTransform& target, int axis, float end, float duration);
    static TweenerPtr DOPivotX(Engine::RectangleTransform& t, float end, float d) { return DOPivotAxis(t, 0, end, d); }
    static TweenerPtr DOPivotY(Engine::RectangleTransform& t, float end, float d) { return DOPivotAxis(t, 1, end, d); }
    static TweenerPtr DOSizeDelta(Engine::RectangleTransform& target, Engine::Vector2 end, float duration,
                                  bool snapping = false);

    // --- cameras ---
    static TweenerPtr DONearClipPlane(Engine::Camera& target, float end, float duration);
    static TweenerPtr DOFarClipPlane(Engine::Camera& target, float end, float duration);
    static TweenerPtr DOFieldOfView(Engine::Camera& target, float end, float duration);
    static TweenerPtr DOOrthoSize(Engine::Camera& target, float end, float duration);
    static TweenerPtr DOColor(Engine::Camera& target, Engine::Color end, float duration);
    static TweenerPtr DOShakePosition(Engine::Camera& target, float duration, Engine::Vector3 strength,
                                      int vibrato = kVibrato, float randomness = kRandomness, bool fadeOut = true);
    static TweenerPtr DOShakeRotation(Engine::Camera& target, float duration, Engine::Vector3 strength,
                                      int vibrato = kVibrato, float randomness = kRandomness, bool fadeOut = true);

    // --- canvas ---
    static TweenerPtr DOFade(Engine::CanvasGroup& target, float end, float duration);
    // Colour and alpha of any graphic (text labels, images).
    static TweenerPtr DOColor(Engine::Graphic& target, Engine::Color end, float duration);
    static TweenerPtr DOFade(Engine::Graphic& target, float end, float duration);
    // The text revealed towards `end`, rich-text tags whole, no scrambling.
    static TweenerPtr DOText(Engine::Text& target, std::string end, float duration);
    static TweenerPtr DOFillAmount(Engine::Image& target, float end, float duration);

    // The engine's tweens of the framework: the same as TweenManager::Default().
    static TweenEngine::TweenManager& Manager();
};

} // namespace Orvia
