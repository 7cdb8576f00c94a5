// Grey mode and screenshots in the script table "OrviaHelper", beside what orvia/core puts there.

#include "orvia/core/OrviaHelper.h"
#include "orvia/display/OrviaDisplay.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterOrviaDisplay)
{
    r.Class<OrviaHelper>("OrviaHelper")
        .Static("SetGray", [](Engine::SceneObject* root, bool gray) { OrviaDisplay::SetGray(root, gray); })
        .Static("CaptureScreenshot", [](const std::string& filename) { OrviaDisplay::CaptureScreenshot(filename); });
}

} // namespace
} // namespace Orvia
