// Script names "Orvia.UIViewSettings" (style, overrideMode, invisibleMode, invisibleLayer,
// CompleteActiveAnimations, PlayOpenAnimations([callback]), PlayCloseAnimations([callback])),
// "Orvia.UIComponentCollection" (Count, Get(index), Find(name)), "Orvia.UIViewOpenAnimation" and
// "Orvia.UIViewCloseAnimation" (tween animations: GetTween()).

#include "orvia/ui/views/UIComponentCollection.h"
#include "orvia/ui/views/UIViewCloseAnimation.h"
#include "orvia/ui/views/UIViewOpenAnimation.h"
#include "orvia/ui/views/UIViewSettings.h"
#include "platform/lua/LuaCallback.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{
using S = UIViewSettings;

// The two Play methods take an optional callback. An omitted one becomes an empty Action, which
// UIViewSettings::Play tests before calling or attaching it.
LUABIND_REGISTER(RegisterUIViewSettings)
{
    // Reading style hands the script a copy of the runtime style, so changing a member of that
    // copy has no effect until the whole style is assigned back. The assignment goes through
    // SetStyle and leaves the stored m_Style alone.
    r.Class<S>("Orvia.UIViewSettings")
        .Base<Engine::Component>()
        .Property(
            "style", [](const S& s) { return s.GetStyle(); }, [](S& s, UIStyle style) { s.SetStyle(style); })
        .Field("overrideMode", &S::overrideMode)
        .Property(
            "invisibleMode", [](const S& s) { return int(s.invisibleMode); },
            [](S& s, int mode) {
                // Only 1 selects SetLayer. Any other number, such as 0, 2 or -1, gives SetActive
                // and reads back as 0.
                s.invisibleMode = mode == 1 ? UIInvisibleMode::SetLayer : UIInvisibleMode::SetActive;
            })
        .Field("invisibleLayer", &S::invisibleLayer)
        .Method("CompleteActiveAnimations", &S::CompleteActiveAnimations)
        .Method("PlayOpenAnimations",
                [](S& s, std::optional<Engine::Action> cb) { s.PlayOpenAnimations(cb.value_or(nullptr)); })
        .Method("PlayCloseAnimations",
                [](S& s, std::optional<Engine::Action> cb) { s.PlayCloseAnimations(cb.value_or(nullptr)); });
    r.Class<UIComponentCollection>("Orvia.UIComponentCollection")
        .Base<Engine::Component>()
        .Method("Count", &UIComponentCollection::Count)
        .Method("Get", [](const UIComponentCollection& c, int index) { return c.Get(index); })
        .Method("Find", [](const UIComponentCollection& c, const std::string& name) { return c.Find(name); });
    // This common base is registered ahead of the two classes that name it as theirs.
    r.Class<UIViewAnimation>("Orvia.UIViewAnimation").Base<OrviaTweenAnimation>();
    // Neither class adds methods of its own here. The types stay distinct because Play searches by
    // one or the other to tell opening from closing.
    r.Class<UIViewOpenAnimation>("Orvia.UIViewOpenAnimation").Base<UIViewAnimation>();
    r.Class<UIViewCloseAnimation>("Orvia.UIViewCloseAnimation").Base<UIViewAnimation>();
}

} // namespace
} // namespace Orvia
