#pragma once
// The persistent object's module that ticks the script host's Lua state once per frame:
// dropped handles are released, class registration advances, the script runtime ticks.

#include "platform/engine/Component.h"

namespace Orvia
{

class LuaServerTicker : public Engine::Component
{
    ENGINE_TYPE(LuaServerTicker, Engine::Component, "Orvia.LuaServerTicker")

protected:
    void Update() override;
};

} // namespace Orvia
