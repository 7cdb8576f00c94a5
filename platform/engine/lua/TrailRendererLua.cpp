// Script name "Engine.TrailRenderer": the trail's length in time, its widths and colours, the
// points it holds, and clearing it.

#include "platform/engine/TrailRenderer.h"
#include "platform/lua/LuaRegistry.h"

#include <stdexcept>
#include <string>

namespace Engine
{
namespace
{

// Binds the trail's getters and setters directly as script properties, and leaves the point count
// read-only by giving it no setter. Point lookup goes through a lambda that checks the index
// first, so a bad index from a script raises an error naming the index and the current count.
LUABIND_REGISTER(RegisterTrailRenderer)
{
    using T = TrailRenderer;
    r.Class<T>("Engine.TrailRenderer")
        .Base<Component>()
        .Property("time", &T::GetTime, &T::SetTime)
        .Property("startWidth", &T::GetStartWidth, &T::SetStartWidth)
        .Property("endWidth", &T::GetEndWidth, &T::SetEndWidth)
        .Property("startColor", &T::GetStartColor, &T::SetStartColor)
        .Property("endColor", &T::GetEndColor, &T::SetEndColor)
        .Property("positionCount", &T::GetPositionCount)
        .Method("GetPosition",
                [](const T& t, int i) {
                    // Indices start at 0: a trail holding 3 points accepts 0 to 2, and an empty
                    // trail refuses every index.
                    if (i < 0 || i >= t.GetPositionCount())
                        throw std::runtime_error("Engine.TrailRenderer.GetPosition: no point " + std::to_string(i) +
                                                 " (the trail holds " + std::to_string(t.GetPositionCount()) + ")");
                    return t.GetPosition(i);
                })
        .Method("Clear", [](T& t) { t.Clear(); });
}

} // namespace
} // namespace Engine
