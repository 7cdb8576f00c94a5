#pragma once
// The tween a view plays when it opens or closes, configured on its template: what it animates
// on its object (the alpha of a canvas group, added when missing; the local scale; or the
// anchored position), from which value (optional: without it the tween starts from the current
// value) to which, with the duration, delay and ease of the tween animation. The tween is made
// on demand; the value is set to `from` when it is made, so a delayed open animation waits in
// its first state. Base of UIViewOpenAnimation and UIViewCloseAnimation, which only say when it
// plays.
//
// Stored fields: "property" (Fade | Scale | Move), "from" and "to" (one number for Fade, x y z
// for Scale, x y for Move), "duration" and "delay" (seconds, 0 or more), "ease" (a name of
// Orvia.Tweening.Ease, "QuadOut" by default).

#include "orvia/runtime/OrviaTweenAnimation.h"
#include "platform/engine/Vector3.h"

#include <optional>

namespace Orvia
{

class UIViewAnimation : public OrviaTweenAnimation
{
    ENGINE_TYPE(UIViewAnimation, OrviaTweenAnimation, "Orvia.UIViewAnimation")

public:
    enum class Property
    {
        Fade,
        Scale,
        Move,
    };

    UIViewAnimation();

    Property property = Property::Fade;
    std::optional<Engine::Vector3> from;
    Engine::Vector3 to{1, 1, 1};

private:
    TweenEngine::Tweener Make(TweenEngine::TweenManager& manager, float duration);
};

} // namespace Orvia
