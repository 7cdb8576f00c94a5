// Script names "Orvia.UISafeAreaAdaptive" (inset, SetDirty) and "Orvia.Inset" (its four sides;
// a copy: write it back to change the component).

#include "orvia/ui/views/UISafeAreaAdaptive.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUISafeAreaAdaptive)
{
    using I = UISafeAreaAdaptive::Inset;
    r.ValueType<I>("Orvia.Inset")
        .Constructor([](bool left, bool right, bool top, bool bottom) {
            return I{left, right, top, bottom};
        })
        .Field("left", &I::left)
        .Field("right", &I::right)
        .Field("top", &I::top)
        .Field("bottom", &I::bottom);
    r.Class<UISafeAreaAdaptive>("Orvia.UISafeAreaAdaptive")
        .Base<Engine::Component>()
        .Field("inset", &UISafeAreaAdaptive::inset)
        .Method("SetDirty", &UISafeAreaAdaptive::SetDirty);
}

} // namespace
} // namespace Orvia
