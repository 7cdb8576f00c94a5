// Script name "Orvia.External.OrviaSDKUtil": GetObbPath() so far.

#include "orvia/sdk/OrviaSDKUtil.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia::External
{
namespace
{

LUABIND_REGISTER(RegisterOrviaSDKUtil)
{
    r.Class<OrviaSDKUtil>("Orvia.External.OrviaSDKUtil").Static("GetObbPath", [] { return OrviaSDKUtil::GetObbPath(); });
}

} // namespace
} // namespace Orvia::External
