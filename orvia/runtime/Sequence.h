#pragma once
// The handle of a sequence (see Tween.h). A tween added is another handle: its engine tween
// joins the sequence's timeline, and its handle stays bound until the sequence dies.

#include "orvia/runtime/Tween.h"

namespace Orvia::Tweening
{

class Sequence : public Tween
{
public:
    Sequence& Append(Tween& tween);
    Sequence& AppendCallback(Engine::Action callback);
    Sequence& AppendInterval(float seconds);
    Sequence& Insert(float atPosition, Tween& tween);
    Sequence& InsertCallback(float atPosition, Engine::Action callback);
    Sequence& Join(Tween& tween);
    Sequence& Prepend(Tween& tween);
    Sequence& PrependCallback(Engine::Action callback);
    Sequence& PrependInterval(float seconds);

    // Handles come from Tween::Get.
    Sequence() = default;

private:
    TweenEngine::Sequence EngineSequence() const { return TweenEngine::Sequence(EngineTween()); }
};

using SequencePtr = std::shared_ptr<Sequence>;

} // namespace Orvia::Tweening
