#pragma once
// A tween configured on an object: the engine's tween animation (its settings and the maker of
// the animated property, see platform/tween/TweenAnimation.h) as a component, whose tween is
// handed to scripts as a framework handle.
//
// GetTween() makes the tween on first use (and again after it died) and returns its Tweener
// handle; the same handle while the tween lives. The handle's OnKill action starts as the one
// that forgets it; a script may replace it, the component still notices that the tween died.
// Destroying the component kills the tween.

#include "orvia/core/IResettable.h"
#include "orvia/runtime/Tweener.h"
#include "platform/engine/Component.h"
#include "platform/tween/TweenAnimation.h"

namespace Orvia
{

class OrviaTweenAnimation : public Engine::Component, public IResettable
{
    ENGINE_TYPE(OrviaTweenAnimation, Engine::Component, "Orvia.OrviaTweenAnimation")

public:
    OrviaTweenAnimation();
    // Kills the tween while every member is still whole (its kill hook reads them).
    ~OrviaTweenAnimation() override;

    TweenEngine::TweenAnimation& Animation() { return m_Animation; }

    // Null when the animation has nothing to animate.
    Tweening::TweenerPtr GetTween();

    void Reset() override {}

protected:
    void OnDestroy() override;

private:
    TweenEngine::TweenAnimation m_Animation;
    Tweening::TweenerPtr m_OrviaTween;
    uint32_t m_OrviaTweenGeneration = 0;
};

} // namespace Orvia
