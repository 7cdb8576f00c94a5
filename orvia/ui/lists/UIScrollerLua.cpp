// Script name "Orvia.UIScroller": the drag handlers (so that a script can hand a pointer event
// on to a list), the position listener, the content, the scrollbar and the normalized position.

#include "orvia/ui/lists/UIScroller.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIScroller)
{
    using Engine::PointerEventData;
    r.Class<UIScroller>("Orvia.UIScroller")
        .Base<Engine::Component>()
        .Method("OnBeginDrag", [](UIScroller& s, PointerEventData& e) { s.OnBeginDrag(e); })
        .Method("OnDrag", [](UIScroller& s, PointerEventData& e) { s.OnDrag(e); })
        .Method("OnEndDrag", [](UIScroller& s, PointerEventData& e) { s.OnEndDrag(e); })
        .Field("onValueChanged", &UIScroller::onValueChanged)
        .Property("content", [](const UIScroller& s) { return s.GetContent(); })
        .Property("scrollbar", &UIScroller::GetScrollbar, &UIScroller::SetScrollbar)
        .Property(
            "normalizedPosition", [](UIScroller& s) { return s.GetNormalizedPosition(); },
            [](UIScroller& s, float value) { s.SetNormalizedPosition(value); });
}

} // namespace
} // namespace Orvia
