/*
 * Passes each frame's delta time to the script server, doing nothing while there is none.
 */
#include "orvia/host/LuaServerTicker.h"

#include "orvia/host/OrviaLua.h"
#include "platform/engine/Time.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(LuaServerTicker)

void LuaServerTicker::Update()
{
    if (LuaBind::LuaServer* server = OrviaLua::GetServer())
        server->Tick(Engine::Time::GetDeltaTime());
}

} // namespace Orvia
