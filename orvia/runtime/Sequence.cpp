/*
 * Builds a timeline by forwarding each call to an engine sequence that wraps the handle's engine
 * tween. The wrapper is made afresh per call, so a free handle throws NullReferenceException here
 * as in Tween.
 */
#include "orvia/runtime/Sequence.h"

namespace Orvia::Tweening
{

// Both handles must be bound, since either one throws before the timeline changes. The comma
// operator drops the engine's result and returns this handle for chaining.
Sequence& Sequence::Append(Tween& tween) { return EngineSequence().Append(tween.EngineTween()), *this; }
Sequence& Sequence::AppendCallback(Engine::Action callback)
{
    return EngineSequence().AppendCallback(std::move(callback)), *this;
}
Sequence& Sequence::AppendInterval(float seconds) { return EngineSequence().AppendInterval(seconds), *this; }
Sequence& Sequence::Insert(float atPosition, Tween& tween)
{
    return EngineSequence().Insert(atPosition, tween.EngineTween()), *this;
}
Sequence& Sequence::InsertCallback(float atPosition, Engine::Action callback)
{
    return EngineSequence().InsertCallback(atPosition, std::move(callback)), *this;
}
Sequence& Sequence::Join(Tween& tween) { return EngineSequence().Join(tween.EngineTween()), *this; }
Sequence& Sequence::Prepend(Tween& tween) { return EngineSequence().Prepend(tween.EngineTween()), *this; }
Sequence& Sequence::PrependCallback(Engine::Action callback)
{
    return EngineSequence().PrependCallback(std::move(callback)), *this;
}
Sequence& Sequence::PrependInterval(float seconds) { return EngineSequence().PrependInterval(seconds), *this; }

} // namespace Orvia::Tweening
