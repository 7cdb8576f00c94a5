// Script name "Orvia.UIStyle": a value record (copied), made with UIStyle.Get(maskColor),
// UIStyle.Get(popup, topmost, overlapped) or UIStyle.Get(popup, topmost, overlapped, maskColor).

#include "orvia/ui/views/UIStyle.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIStyle)
{
    r.ValueType<UIStyle>("Orvia.UIStyle")
        .Constructor([] { return UIStyle(); })
        .Field("popup", &UIStyle::popup)
        .Field("topmost", &UIStyle::topmost)
        .Field("overlapped", &UIStyle::overlapped)
        .Field("overrideColor", &UIStyle::overrideColor)
        .Field("maskColor", &UIStyle::maskColor)
        .Static("Get", [](Engine::Color c) { return UIStyle::Get(c); })
        .Static("Get",
                [](bool popup, bool topmost, bool overlapped) { return UIStyle::Get(popup, topmost, overlapped); })
        .Static("Get", [](bool popup, bool topmost, bool overlapped, Engine::Color c) {
            return UIStyle::Get(popup, topmost, overlapped, c);
        });
}

} // namespace
} // namespace Orvia
