// Script name "Orvia.TimeHelper": Sync(timestamp) and the read-only time members.

#include "orvia/runtime/TimeHelper.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

// Scripts get Sync and the readings only; IsSynced, NowMilliseconds and the test clocks stay on
// the C++ side.
LUABIND_REGISTER(RegisterTimeHelper)
{
    using T = TimeHelper;
    // The properties are registered as functions rather than values, so the time is computed when
    // asked for. Two properties read in a row are two separate clock readings, whereas now takes
    // all its fields from one.
    r.Class<T>("Orvia.TimeHelper")
        .Static("Sync", [](double timestamp) { T::Sync(timestamp); })
        .StaticProperty("now", [] { return T::now(); })
        .StaticProperty("timestamp", [] { return T::timestamp(); })
        .StaticProperty("totalSeconds", [] { return T::totalSeconds(); })
        .StaticProperty("totalMinutes", [] { return T::totalMinutes(); })
        .StaticProperty("totalHours", [] { return T::totalHours(); })
        .StaticProperty("totalMilliseconds", [] { return T::totalMilliseconds(); })
        .StaticProperty("hours", [] { return T::hours(); })
        .StaticProperty("minutes", [] { return T::minutes(); })
        .StaticProperty("seconds", [] { return T::seconds(); })
        .StaticProperty("milliseconds", [] { return T::milliseconds(); });
}

} // namespace
} // namespace Orvia
