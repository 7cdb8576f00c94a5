#pragma once
// A tween described by settings and made on demand: the engine side of an animation configured
// on an object (the editor's tween-animation component). The owner knows what is animated and
// gives a maker that builds the bare tween for a duration; CreateTween then applies the
// settings. The tween lives until it dies like any other (then GetTween reads invalid and the
// next CreateTween makes a new one); destroying the animation kills it.

#include "platform/tween/TweenManager.h"

#include <functional>

namespace TweenEngine
{

struct TweenAnimationSettings
{
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = TweenManager::kDefaultEase;
    float overshootOrAmplitude = Easing::kUnset;
    float period = Easing::kUnset;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Normal;
    bool isIndependentUpdate = false;
    bool isRelative = false;
    bool isFrom = false;
    bool isSpeedBased = false;
    bool autoPlay = true; // false: made paused
    bool autoKill = true;
    TweenId id;
};

class TweenAnimation
{
public:
    // Builds the tween of the animated property for a duration; an invalid handle when there
    // is nothing to animate (its target is gone, say).
    using Maker = std::function<Tweener(TweenManager& manager, float duration)>;

    explicit TweenAnimation(TweenManager& manager = TweenManager::Default()) : m_Manager(&manager) {}
    ~TweenAnimation() { DestroyTween(); }
    TweenAnimation(const TweenAnimation&) = delete;
    TweenAnimation& operator=(const TweenAnimation&) = delete;

    TweenAnimationSettings m_Settings;

    void SetMaker(Maker maker) { m_Maker = std::move(maker); }
    // The live tween, or an invalid handle.
    Tweener GetTween() const { return m_Tween.IsValid() ? m_Tween : Tweener(); }
    bool HasTween() const { return m_Tween.IsValid(); }
    // Makes the tween if there is none alive; returns it (invalid when the maker made none).
    // std::invalid_argument for nonsense settings, as when setting them on a tween.
    Tweener CreateTween();
    // Kills the tween (no completion), if alive.
    void DestroyTween();

private:
    TweenManager* m_Manager;
    Maker m_Maker;
    Tweener m_Tween;
};

} // namespace TweenEngine
