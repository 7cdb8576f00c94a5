// Script name "Engine.Application": identity, folders, frame rate, pause and focus state, and
// Quit([exitCode]), which stops the frame loop after the current frame; SimulatePause and
// SimulateFocus raise the device moments (for test games).

#include "platform/engine/Application.h"
#include "platform/engine/lua/ApplicationQuit.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>

namespace Engine
{
namespace
{

LUABIND_REGISTER(RegisterApplication)
{
    r.Class<Application>("Engine.Application")
        .StaticProperty("version", [] { return Application::GetVersion(); })
        .StaticProperty("productName", [] { return Application::GetProductName(); })
        .StaticProperty("engineVersion", [] { return Application::GetEngineVersion(); })
        .StaticProperty("platform", [] { return Application::GetPlatformName(); })
        .StaticProperty("persistentDataPath", [] { return Application::GetPersistentDataPath(); })
        .StaticProperty("streamingAssetsPath", [] { return Application::GetStaticAssetsPath(); })
        .StaticProperty(
            "targetFrameRate", [] { return Application::GetTargetFrameRate(); },
            [](int fps) { Application::SetTargetFrameRate(fps); })
        .StaticProperty("isPlaying", [] { return Application::IsPlaying(); })
        .StaticProperty("isPaused", [] { return Application::IsPaused(); })
        .StaticProperty("isFocused", [] { return Application::IsFocused(); })
        .Static("SimulatePause", [](bool paused) { Application::SimulatePause(paused); })
        .Static("SimulateFocus", [](bool focused) { Application::SimulateFocus(focused); })
        .Static("Quit", [](std::optional<int> exitCode) {
            if (exitCode)
                ApplicationQuit::SetExitCode(*exitCode);
            Application::Quit();
        });
}

} // namespace
} // namespace Engine
