// Script names "Engine.Camera" and "Engine.CameraClearFlags".

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Texture.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Properties given only a getter, such as main, pixelWidth and pixelHeight, have no setter for
// scripts to reach. The script name rect stands for the camera's viewport, so a search for the C++
// name will not find it.
LUABIND_REGISTER(RegisterCamera)
{
    // The numbers are cast from the C++ enumerators, so reordering those keeps the table in step;
    // a new enumerator has to be added here by hand.
    r.Enum<int>("Engine.CameraClearFlags",
                {{"SolidColor", int(Camera::ClearFlags::SolidColor)}, {"Nothing", int(Camera::ClearFlags::Nothing)}});
    // main goes through a lambda that asks for the current main camera when it runs, so no camera
    // is captured at registration.
    r.Class<Camera>("Engine.Camera")
        .Base<Component>()
        .StaticProperty("main", [] { return Camera::GetMain(); })
        .Property("orthographic", &Camera::IsOrthographic, &Camera::SetOrthographic)
        .Property("orthographicSize", &Camera::GetOrthographicSize, &Camera::SetOrthographicSize)
        .Property("fieldOfView", &Camera::GetFieldOfView, &Camera::SetFieldOfView)
        .Property("nearClipPlane", &Camera::GetNearClipPlane, &Camera::SetNearClipPlane)
        .Property("farClipPlane", &Camera::GetFarClipPlane, &Camera::SetFarClipPlane)
        .Property("rect", &Camera::GetViewport, &Camera::SetViewport)
        .Property("backgroundColor", &Camera::GetBackgroundColor, &Camera::SetBackgroundColor)
        .Property("clearFlags", &Camera::GetClearFlags, &Camera::SetClearFlags)
        .Property("cullingMask", &Camera::GetCullingMask, &Camera::SetCullingMask)
        .Property("depth", &Camera::GetDepth, &Camera::SetDepth)
        .Property("targetTexture", &Camera::GetTargetTexture, &Camera::SetTargetTexture)
        .Property("pixelWidth", &Camera::GetPixelWidth)
        .Property("pixelHeight", &Camera::GetPixelHeight);
}

} // namespace
} // namespace Engine
