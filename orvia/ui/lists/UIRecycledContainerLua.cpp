// Script names "Orvia.UIRecycledContainer" (how hidden cells are hidden), its enum
// "Orvia.UIRecycledContainer.InvisibleMode", and "Orvia.UITableViewRecycledContainer".

#include "orvia/ui/lists/UIRecycledContainer.h"
#include "orvia/ui/lists/UITableViewRecycledContainer.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// The mode crosses to script as a plain int, matching the integer values of the enum table.
LUABIND_REGISTER(RegisterUIRecycledContainer)
{
    using R = UIRecycledContainer;
    r.Class<R>("Orvia.UIRecycledContainer")
        .Base<Engine::Component>()
        .Enum<int>("InvisibleMode",
                   {{"SetActive", int(R::InvisibleMode::SetActive)}, {"SetLayer", int(R::InvisibleMode::SetLayer)}})
        .Property(
            "invisibleMode", [](const R& c) { return int(c.GetInvisibleMode()); },
            [](R& c, int mode) {
                // Script can pass any integer, so other values are dropped without an error:
                // assigning 2 leaves the earlier mode in place, and SetVisible keeps seeing one of
                // its two modes.
                if (mode == 0 || mode == 1)
                    c.SetInvisibleMode(R::InvisibleMode(mode));
            })
        .Property("invisibleLayer", &R::GetInvisibleLayer, &R::SetInvisibleLayer)
        .Property("visibleLayer", &R::GetVisibleLayer, &R::SetVisibleLayer);
    // Naming UIRecycledContainer as the base gives this class the mode and layer properties too.
    // recycledCount has a getter and no setter, so script can read it but not assign it.
    r.Class<UITableViewRecycledContainer>("Orvia.UITableViewRecycledContainer")
        .Base<R>()
        .Property("recycledCount", [](const UITableViewRecycledContainer& c) { return int(c.GetRecycledCount()); });
}

} // namespace
} // namespace Orvia
