// Script name "OrviaHelper": constants, folders, the public lifecycle events (the internal
// reload is the framework's own and stays hidden), Reload, SetGray, SetLayer and
// CaptureScreenshot. Routines are the host's: scripts have their own coroutines.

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
        .Static("SetGray", [](Engine::SceneObject* root, bool gray) { OrviaHelper::SetGray(root, gray); })
        .Static("SetLayer", [](Engine::SceneObject* go, int layer) { OrviaHelper::SetLayer(go, layer); })
        .Static("CaptureScreenshot", [](const std::string& filename) { OrviaHelper::CaptureScreenshot(filename); });
}

} // namespace
} // namespace Orvia
