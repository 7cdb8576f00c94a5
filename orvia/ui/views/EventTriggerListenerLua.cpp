// Script names "Orvia.EventTriggerListener" (its seventeen callback fields and Get),
// "Engine.BaseEventData" and "Engine.AxisEventData" (the data of selection and navigation
// events, as copies).

#include "orvia/ui/views/EventTriggerListener.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterEventTriggerListener)
{
    using Engine::AxisEventData;
    using Engine::BaseEventData;
    r.ValueType<BaseEventData>("Engine.BaseEventData").Property("used", [](const BaseEventData& e) { return e.IsUsed(); });
    r.Enum<int>("Engine.MoveDirection", {{"Left", int(Engine::MoveDirection::Left)},
                                         {"Up", int(Engine::MoveDirection::Up)},
                                         {"Right", int(Engine::MoveDirection::Right)},
                                         {"Down", int(Engine::MoveDirection::Down)},
                                         {"None", int(Engine::MoveDirection::None)}});
    r.ValueType<AxisEventData>("Engine.AxisEventData")
        .Field("moveVector", &AxisEventData::moveVector)
        .Field("moveDir", &AxisEventData::moveDir)
        .Property("used", [](const AxisEventData& e) { return e.IsUsed(); });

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
