/*
 * Keeps one shared list of enabled cameras and converts points between world space and the pixels
 * a camera draws into. The list is sorted again on each request, because a depth can change while
 * its camera stays enabled. The two point conversions mirror each other and share the same pixel
 * rectangle, so both follow the viewport and the target's size.
 */
#include "platform/engine/render/Camera.h"

#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Camera)

namespace
{
std::vector<Camera*>& Enabled()
{
    static std::vector<Camera*> s_Cameras;
    return s_Cameras;
}
} // namespace

Camera::Camera() { SetReceivesFrameCalls(false); }

void Camera::OnEnable()
{
    FrameRenderer::EnsureInstalled();
    auto& list = Enabled();
    list.push_back(this);
    std::stable_sort(list.begin(), list.end(), [](Camera* a, Camera* b) { return a->m_Depth < b->m_Depth; });
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

// Returns the live list, not a copy: enabling or disabling a camera while looping over it changes
// it underfoot.
const std::vector<Camera*>& Camera::GetAllCameras()
{
    auto& list = Enabled();
    std::stable_sort(list.begin(), list.end(), [](Camera* a, Camera* b) { return a->m_Depth < b->m_Depth; });
    return list;
}

Camera* Camera::GetMain()
{
    const auto& all = GetAllCameras();
    for (Camera* c : all)
        if (c->GetName() == "Main Camera")
            return c;
    return all.empty() ? nullptr : all.front();
}

Rect Camera::GetPixelRect() const
{
    float w = float(m_Target ? m_Target->GetWidth() : Screen::GetWidth());
    float h = float(m_Target ? m_Target->GetHeight() : Screen::GetHeight());
    // NaN counts as 0: a bad viewport shows nothing rather than anything undefined.
    auto unit = [](float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; };
    // Edges are rounded rather than sizes, so neighbouring viewports meet: at width 101 a split at
    // 0.5 falls on 50.5, and both sides round it to 51.
    float x0 = unit(m_Viewport.XMin()) * w, x1 = unit(m_Viewport.XMax()) * w;
    float y0 = unit(m_Viewport.YMin()) * h, y1 = unit(m_Viewport.YMax()) * h;
    return Rect::MinMax(std::round(x0), std::round(y0), std::round(x1), std::round(y1));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    Transform* t = GetTransform();
    Vector3 local = Quaternion::Inverse(t->GetRotation()) * (world - t->GetPosition());
    Rect px = GetPixelRect();
    float aspect = px.height > 0 ? px.width / px.height : 1.0f;
    float halfH = m_OrthographicSize;
    if (!m_Orthographic)
        halfH = std::fabs(local.z) * std::tan(m_FieldOfView * 0.5f * MathUtil::Deg2Rad);
    // A perspective point level with the camera has no visible height to divide by.
    if (halfH == 0)
        return {px.x, px.y, local.z};
    float nx = local.x / (halfH * aspect), ny = local.y / halfH;
    // With size 5 and a 100-pixel-high rectangle at y 0, a local y of 2.5 gives ny 0.5 and pixel
    // row 75.
    return {px.x + (nx * 0.5f + 0.5f) * px.width, px.y + (ny * 0.5f + 0.5f) * px.height, local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    Transform* t = GetTransform();
    Rect px = GetPixelRect();
    float aspect = px.height > 0 ? px.width / px.height : 1.0f;
    float halfH =
        m_Orthographic ? m_OrthographicSize : std::fabs(screen.z) * std::tan(m_FieldOfView * 0.5f * MathUtil::Deg2Rad);
    float nx = px.width > 0 ? ((screen.x - px.x) / px.width - 0.5f) * 2.0f : 0.0f;
    float ny = px.height > 0 ? ((screen.y - px.y) / px.height - 0.5f) * 2.0f : 0.0f;
    Vector3 local(nx * halfH * aspect, ny * halfH, screen.z);
    return t->GetPosition() + t->GetRotation() * local;
}

} // namespace Engine
