// Script name "Orvia.Tweening.Sequence": a timeline of tweens, intervals and callbacks. A tween
// argument is another handle; it then belongs to the sequence.

#include "orvia/runtime/ScriptTween.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia::Tweening
{
namespace
{
using Engine::Action;
using S = const SequencePtr&;
using T = const TweenPtr&;

LUABIND_REGISTER(RegisterTweeningSequence)
{
    r.Class<ScriptSequence>("Orvia.Tweening.Sequence")
        .Base<ScriptTween>()
        .Method("Append", [](S s, T t) { return s->Append(*t), s; })
        .Method("AppendCallback", [](S s, Action a) { return s->AppendCallback(std::move(a)), s; })
        .Method("AppendInterval", [](S s, float seconds) { return s->AppendInterval(seconds), s; })
        .Method("Insert", [](S s, float at, T t) { return s->Insert(at, *t), s; })
        .Method("InsertCallback", [](S s, float at, Action a) { return s->InsertCallback(at, std::move(a)), s; })
        .Method("Join", [](S s, T t) { return s->Join(*t), s; })
        .Method("Prepend", [](S s, T t) { return s->Prepend(*t), s; })
        .Method("PrependCallback", [](S s, Action a) { return s->PrependCallback(std::move(a)), s; })
        .Method("PrependInterval", [](S s, float seconds) { return s->PrependInterval(seconds), s; });
}

} // namespace
} // namespace Orvia::Tweening
