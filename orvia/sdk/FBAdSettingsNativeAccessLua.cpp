// Script name "Orvia.External.FBAdSettingsNativeAccess".

#include "orvia/sdk/FBAdSettingsNativeAccess.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia::External
{

LUABIND_REGISTER(RegisterFBAdSettingsNativeAccess)
{
    // The script's argument is taken as a bool and handed on, though the C++ method behind it only
    // logs and ignores it.
    r.Class<FBAdSettingsNativeAccess>("Orvia.External.FBAdSettingsNativeAccess")
        .Static("SetAdvertiserTrackingEnabled",
                [](bool value) { FBAdSettingsNativeAccess::SetAdvertiserTrackingEnabled(value); });
}

} // namespace Orvia::External
