// Script name "OrviaHelper": constants, folders, the public lifecycle events (the internal
// reload is the framework's own and stays hidden), Reload and SetLayer; SetGray and
// CaptureScreenshot join the same table from orvia/display. Routines are the host's: scripts
// have their own coroutines.

#include "orvia/core/OrviaHelper.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterOrviaHelper)
{
    r.Class<OrviaHelper>("OrviaHelper")
        .Constant("version", std::string(OrviaHelper::version))
        .Constant("OrviaAssetExtension", std::string(OrviaHelper::OrviaAssetExtension))
        .Constant("OrviaAssetIndexName", std::string(OrviaHelper::OrviaAssetIndexName))
        .Constant("OrviaEngineShadersName", std::string(OrviaHelper::OrviaEngineShadersName))
        .StaticProperty("persistentDataPath", [] { return OrviaHelper::persistentDataPath(); })
        .StaticProperty("dataPath", [] { return OrviaHelper::dataPath(); })
        .StaticProperty("assetsPath", [] { return OrviaHelper::assetsPath(); })
        .StaticProperty("staticAssetsPath", [] { return OrviaHelper::staticAssetsPath(); })
        .StaticProperty("staticAssetsIndexPath", [] { return OrviaHelper::staticAssetsIndexPath(); })
        .Event("onReload", OrviaHelper::onReload())
        .Event("onAppQuit", OrviaHelper::onAppQuit())
        .Event("onAppPause", OrviaHelper::onAppPause())
        .Event("onAppFocus", OrviaHelper::onAppFocus())
        .Event("onBackButtonPressed", OrviaHelper::onBackButtonPressed())
        .Event("onScreenSizeChanged", OrviaHelper::onScreenSizeChanged())
        .Static("Reload", [] { OrviaHelper::Reload(); })
        .Static("SetLayer", [](Engine::SceneObject* go, int layer) { OrviaHelper::SetLayer(go, layer); });
}

} // namespace
} // namespace Orvia
