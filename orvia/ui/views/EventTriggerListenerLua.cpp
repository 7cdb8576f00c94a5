// Script name "Orvia.EventTriggerListener": its seventeen callback fields and Get. The event data
// it hands over are the engine's (platform/engine/ui/lua/EventDataLua.cpp).

#include "orvia/ui/views/EventTriggerListener.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterEventTriggerListener)
{
    using L = EventTriggerListener;
    r.Class<L>("Orvia.EventTriggerListener")
        .Base<Engine::EventTrigger>()
        .Static("Get", [](Engine::SceneObject* o) { return L::Get(o); })
        .Field("onBeginDrag", &L::onBeginDrag)
        .Field("onCancel", &L::onCancel)
        .Field("onDeselect", &L::onDeselect)
        .Field("onDrag", &L::onDrag)
        .Field("onDrog", &L::onDrog)
        .Field("onDrop", &L::onDrog) // the same delegate under its plain spelling
        .Field("onEndDrag", &L::onEndDrag)
        .Field("onInitializePotentialDrag", &L::onInitializePotentialDrag)
        .Field("onMove", &L::onMove)
        .Field("onPointerClick", &L::onPointerClick)
        .Field("onPointerDown", &L::onPointerDown)
        .Field("onPointerEnter", &L::onPointerEnter)
        .Field("onPointerExit", &L::onPointerExit)
        .Field("onPointerUp", &L::onPointerUp)
        .Field("onScroll", &L::onScroll)
        .Field("onSelect", &L::onSelect)
        .Field("onSubmit", &L::onSubmit)
        .Field("onUpdateSelected", &L::onUpdateSelected);
}

} // namespace
} // namespace Orvia
