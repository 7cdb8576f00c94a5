// Script names "Engine.BaseEventData" and "Engine.AxisEventData" (the data of selection and
// navigation events, as copies) and "Engine.MoveDirection".

#include "platform/engine/ui/EventData.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Describes the data of selection and navigation events to Lua as value types, together with the
// table of move directions.
LUABIND_REGISTER(RegisterEventData)
{
    using Engine::AxisEventData;
    using Engine::BaseEventData;
    // There is no setter, so a script can see whether the event was used but cannot mark it.
    r.ValueType<BaseEventData>("Engine.BaseEventData").Property("used", [](const BaseEventData& e) {
        return e.IsUsed();
    });
    r.Enum<int>("Engine.MoveDirection", {{"Left", int(Engine::MoveDirection::Left)},
                                         {"Up", int(Engine::MoveDirection::Up)},
                                         {"Right", int(Engine::MoveDirection::Right)},
                                         {"Down", int(Engine::MoveDirection::Down)},
                                         {"None", int(Engine::MoveDirection::None)}});
    // This registration names no base type, so "used" is given again here instead of being taken
    // from Engine.BaseEventData.
    r.ValueType<AxisEventData>("Engine.AxisEventData")
        .Field("moveVector", &AxisEventData::moveVector)
        .Field("moveDir", &AxisEventData::moveDir)
        .Property("used", [](const AxisEventData& e) { return e.IsUsed(); });
}

} // namespace
} // namespace Engine
