// Script name "Orvia.UIShare": a part of the interface written as a picture for sharing.

#include "orvia/effects/UIShare.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

LUABIND_REGISTER(RegisterUIShare)
{
    r.Class<UIShare>("Orvia.UIShare")
        .Base<Engine::Component>()
        .Method("CaptureScreenshot", [](UIShare& s) { return s.CaptureScreenshot(); })
        .Method("CaptureScreenshotByCam", [](UIShare& s) { return s.CaptureScreenshotByCam(); })
        .Property(
            "shareTemplate", [](const UIShare& s) { return s.GetShareTemplate(); },
            [](UIShare& s, Engine::ObjectTemplate* t) { s.SetShareTemplate(t); })
        .Property(
            "m_cam", [](const UIShare& s) { return s.GetCamera(); },
            [](UIShare& s, Engine::Camera* c) { s.SetCamera(c); });
}

} // namespace
} // namespace Orvia
