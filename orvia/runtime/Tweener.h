#pragma once
// The handle of a tween of a value (see Tween.h).

#include "orvia/runtime/Tween.h"

namespace Orvia::Tweening
{

class Tweener : public Tween
{
public:
    // The engine's from-setting: the tween runs from its end value (or the current value plus
    // it) to the current value. Only before the tween starts.
    Tweener& From();
    Tweener& From(bool isRelative);

    // The engine tweener; throws NullReferenceException when free.
    TweenEngine::Tweener EngineTweener() const;

    // Handles come from Tween::Get.
    Tweener() = default;
};

using TweenerPtr = std::shared_ptr<Tweener>;

} // namespace Orvia::Tweening
