// Script names "Orvia.UIRecyclableCell" (identifier, changeless, itemIndex, itemSize read;
// scrollView read and write) and "Orvia.UIRecyclableGroupCell" (ShowHeader, HideHeader).

#include "orvia/ui/lists/IScrollView.h"
#include "orvia/ui/lists/UIRecyclableGroupCell.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// Binds both cell classes. Properties given only a getter cannot be assigned from scripts;
// scrollView also has a setter.
LUABIND_REGISTER(RegisterUIRecyclableCell)
{
    using C = UIRecyclableCell;
    // The identifier getter is a lambda that returns a copy of the string, where GetIdentifier
    // returns a reference into the cell.
    r.Class<C>("Orvia.UIRecyclableCell")
        .Base<Engine::Component>()
        .Property("identifier", [](const C& c) { return c.GetIdentifier(); })
        .Property("changeless", &C::IsChangeless)
        .Property("itemIndex", &C::GetItemIndex)
        .Property("itemSize", &C::GetItemSize)
        .Property(
            "scrollView", [](const C& c) { return c.GetScrollView(); },
            [](C& c, IScrollView* view) { c.SetScrollView(view); });
    // Naming the plain cell as base lets a row cell offer its properties as well. The header is
    // null when none is set.
    r.Class<UIRecyclableGroupCell>("Orvia.UIRecyclableGroupCell")
        .Base<C>()
        .Method("ShowHeader", &UIRecyclableGroupCell::ShowHeader)
        .Method("HideHeader", &UIRecyclableGroupCell::HideHeader)
        .Property("header", [](const UIRecyclableGroupCell& c) { return c.GetHeader(); });
}

} // namespace
} // namespace Orvia
