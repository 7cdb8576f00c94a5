// Script name "Orvia.Tweening.Tweener": a tween of a value; adds From.

#include "orvia/runtime/ScriptTween.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia::Tweening
{
namespace
{

LUABIND_REGISTER(RegisterTweeningTweener)
{
    r.Class<ScriptTweener>("Orvia.Tweening.Tweener")
        .Base<ScriptTween>()
        .Method("From", [](const TweenerPtr& t) { return t->From(), t; })
        .Method("From", [](const TweenerPtr& t, bool isRelative) { return t->From(isRelative), t; });
}

} // namespace
} // namespace Orvia::Tweening
