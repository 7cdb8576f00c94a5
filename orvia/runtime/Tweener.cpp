/*
 * Both From overloads pass the setting to an engine tweener built on the spot and return this
 * handle for chaining.
 */
#include "orvia/runtime/Tweener.h"

namespace Orvia::Tweening
{

TweenEngine::Tweener Tweener::EngineTweener() const { return TweenEngine::Tweener(EngineTween()); }

Tweener& Tweener::From()
{
    EngineTweener().From();
    return *this;
}

Tweener& Tweener::From(bool isRelative)
{
    EngineTweener().From(isRelative);
    return *this;
}

} // namespace Orvia::Tweening
