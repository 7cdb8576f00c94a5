// Script name "Engine.Time": frame time in seconds (scaled and unscaled), deltas, the time
// scale, the frame count and the fixed step.

#include "platform/engine/Time.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

LUABIND_REGISTER(RegisterTime)
{
    r.Class<Time>("Engine.Time")
        .StaticProperty("time", [] { return Time::GetTime(); })
        .StaticProperty("unscaledTime", [] { return Time::GetUnscaledTime(); })
        .StaticProperty("deltaTime", [] { return Time::GetDeltaTime(); })
        .StaticProperty("unscaledDeltaTime", [] { return Time::GetUnscaledDeltaTime(); })
        .StaticProperty(
            "timeScale", [] { return Time::GetTimeScale(); }, [](float s) { Time::SetTimeScale(s); })
        .StaticProperty("frameCount", [] { return Time::GetFrameCount(); })
        .StaticProperty("realtimeSinceStartup", [] { return Time::GetRealtimeSinceStartup(); })
        .StaticProperty(
            "fixedDeltaTime", [] { return Time::GetFixedDeltaTime(); }, [](float s) { Time::SetFixedDeltaTime(s); })
        .StaticProperty("fixedTime", [] { return Time::GetFixedTime(); });
}

} // namespace
} // namespace Engine
