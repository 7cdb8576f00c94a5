/*
 * Keeps the list of enabled canvases and fits each root canvas to the screen or to its camera's
 * viewport. UpdateRootCanvases walks that list and calls PlaceRoot, which works out size, scale,
 * position and rotation and writes those that differ to the transform. Nested canvases find their
 * sorting and camera by walking up with FindFor. Changes that can alter what is drawn where mark
 * CanvasDrawList dirty, so its batches are rebuilt when next asked for.
 */
#include "platform/engine/ui/Canvas.h"

#include "platform/engine/Log.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/ui/CanvasDrawList.h"
#include "platform/engine/ui/CanvasScreenScaler.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"
#include "platform/engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Canvas)

namespace
{
std::vector<Canvas*>& Enabled()
{
    static std::vector<Canvas*> s_List;
    return s_List;
}

void DirtyGraphicsBelow(Canvas* canvas)
{
    std::vector<Graphic*> graphics;
    canvas->GetSceneObject()->GetComponentsInChildren(graphics, false);
    for (Graphic* g : graphics)
        g->SetVerticesDirty();
}
} // namespace

Canvas::Canvas() { SetReceivesFrameCalls(false); }

void Canvas::SetRenderMode(RenderMode mode)
{
    m_RenderMode = mode;
    CanvasDrawList::MarkDirty();
}

void Canvas::SetWorldCamera(Camera* camera)
{
    m_WorldCamera = camera;
    CanvasDrawList::MarkDirty();
}

int Canvas::GetSortingOrder() const
{
    // Returns the order in effect, not always the stored one: a nested canvas without override
    // takes its nearest enabled ancestor's answer, while its own value waits in m_SortingOrder.
    // The search starts at the parent, since starting here would find this same canvas and recurse
    // without end.
    if (HasOwnSorting())
        return m_SortingOrder;
    Canvas* parent = GetTransform()->GetParent() ? FindFor(GetTransform()->GetParent()) : nullptr;
    return parent ? parent->GetSortingOrder() : m_SortingOrder;
}

void Canvas::SetSortingOrder(int order)
{
    m_SortingOrder = order;
    CanvasDrawList::MarkDirty();
}

int Canvas::GetSortingLayerId() const
{
    if (HasOwnSorting())
        return m_SortingLayer;
    Canvas* parent = GetTransform()->GetParent() ? FindFor(GetTransform()->GetParent()) : nullptr;
    return parent ? parent->GetSortingLayerId() : m_SortingLayer;
}

void Canvas::SetSortingLayerId(int id)
{
    m_SortingLayer = id;
    CanvasDrawList::MarkDirty();
}

void Canvas::SetOverrideSorting(bool v)
{
    m_OverrideSorting = v;
    CanvasDrawList::MarkDirty();
}

void Canvas::SetScaleFactor(float factor)
{
    // Written as a negated test so that NaN fails it too; infinity is caught by isfinite. A
    // refused value leaves the old factor, which PlaceRoot divides by.
    if (!(factor > 0) || !std::isfinite(factor))
    {
        Log::Error("Canvas '" + GetName() + "': scale factor " + std::to_string(factor) + " refused");
        return;
    }
    m_ScaleFactor = factor;
}

bool Canvas::IsRootCanvas() const
{
    // FindFor skips disabled canvases, so disabling the canvas above can turn a nested one into a
    // root.
    Transform* parent = GetTransform()->GetParent();
    return !parent || !FindFor(parent);
}

Canvas* Canvas::GetRootCanvas() const
{
    const Canvas* c = this;
    while (!c->IsRootCanvas())
        c = FindFor(c->GetTransform()->GetParent());
    return const_cast<Canvas*>(c);
}

Camera* Canvas::GetDrawCamera() const
{
    // Mode and camera are the root's; those set on a nested canvas are ignored. A
    // ScreenSpaceCamera root whose camera is unset or disabled gives null, the same answer as
    // overlay, so PlaceRoot then covers the screen.
    const Canvas* root = GetRootCanvas();
    switch (root->m_RenderMode)
    {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return root->m_WorldCamera && root->m_WorldCamera->IsActiveAndEnabled() ? root->m_WorldCamera.Get() : nullptr;
    case RenderMode::WorldSpace:
        if (root->m_WorldCamera && root->m_WorldCamera->IsActiveAndEnabled())
            return root->m_WorldCamera.Get();
        return Camera::GetMain();
    }
    return nullptr;
}

RectangleTransform* Canvas::GetRectangleTransform() const { return GetSceneObject()->GetRectangleTransform(); }

Canvas* Canvas::FindFor(const Transform* t)
{
    for (; t; t = t->GetParent())
        for (Component* c : t->GetSceneObject()->GetComponents())
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->IsActiveAndEnabled())
                return canvas;
    return nullptr;
}

const std::vector<Canvas*>& Canvas::GetAllCanvases() { return Enabled(); }

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

void Canvas::PlaceRoot()
{
    RectangleTransform* rt = GetRectangleTransform();
    if (!rt || m_RenderMode == RenderMode::WorldSpace)
        return;
    // The scaler runs before m_ScaleFactor is read, so a factor it sets counts in this same
    // placement.
    if (CanvasScreenScaler* scaler = GetComponent<CanvasScreenScaler>())
        scaler->Handle();
    Camera* cam = GetDrawCamera();
    Rect px = cam ? cam->GetPixelRect() : Rect(0, 0, float(Screen::GetWidth()), float(Screen::GetHeight()));
    // The factor divides the size and multiplies the scale, so the covered area stays the same: on
    // a 1920x1080 overlay with factor 2 the size is 960x540 at scale 2, centred at (960, 540).
    Vector2 size = px.Size() / m_ScaleFactor;
    Vector3 position, scale;
    Quaternion rotation;
    if (!cam)
    {
        position = Vector3(px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0.0f);
        scale = Vector3(m_ScaleFactor, m_ScaleFactor, m_ScaleFactor);
    }
    else
    {
        Transform* ct = cam->GetTransform();
        rotation = ct->GetRotation();
        // Centre of the viewport at planeDistance in front of the camera.
        Vector3 centre =
            cam->ScreenToWorldPoint(Vector3(px.x + px.width * 0.5f, px.y + px.height * 0.5f, m_PlaneDistance));
        position = centre;
        // World height seen at the plane, divided by the viewport's pixel height. Orthographic
        // size 5 over 1000 pixels gives 0.01; a 90 degree view at distance 100 gives 200 / 1000 =
        // 0.2. A viewport without height takes 1 to avoid dividing by zero.
        float worldPerPixel;
        if (cam->IsOrthographic())
            worldPerPixel = px.height > 0 ? cam->GetOrthographicSize() * 2.0f / px.height : 1.0f;
        else
            worldPerPixel = px.height > 0 ? 2.0f * m_PlaneDistance *
                                                std::tan(cam->GetFieldOfView() * 0.5f * MathUtil::Deg2Rad) / px.height
                                          : 1.0f;
        float s = worldPerPixel * m_ScaleFactor;
        scale = Vector3(s, s, s);
    }
    // A root canvas is placed in world terms; write only what changed so that an unchanged
    // screen costs no notifications.
    if (rt->GetAnchorMin() != Vector2(0.5f, 0.5f))
        rt->SetAnchorMin({0.5f, 0.5f});
    if (rt->GetAnchorMax() != Vector2(0.5f, 0.5f))
        rt->SetAnchorMax({0.5f, 0.5f});
    // The position worked out above is the viewport's centre, so the pivot must be the rectangle's
    // centre for it to reach all edges.
    if (rt->GetPivot() != Vector2(0.5f, 0.5f))
        rt->SetPivot({0.5f, 0.5f});
    if (rt->GetSizeDelta() != size)
        rt->SetSizeDelta(size);
    if (!Vector3::Approximately(rt->GetLocalScale(), scale, 1e-7f))
        rt->SetLocalScale(scale);
    if (!Vector3::Approximately(rt->GetPosition(), position, 1e-4f))
        rt->SetPosition(position);
    if (!Quaternion::SameRotation(rt->GetRotation(), rotation))
        rt->SetRotation(rotation);
}

void Canvas::UpdateRootCanvases()
{
    // By index: placing a canvas can enable or disable others.
    auto& list = Enabled();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->IsActiveAndEnabled() && list[i]->IsRootCanvas())
            list[i]->PlaceRoot();
}

void Canvas::OnEnable()
{
    Enabled().push_back(this);
    CanvasDrawList::MarkDirty();
    CanvasUpdateRegistry::EnsureInstalled();
    FrameRenderer::EnsureInstalled();
    if (IsRootCanvas())
        PlaceRoot();
    DirtyGraphicsBelow(this);
}

void Canvas::OnDisable()
{
    // The list holds plain pointers, so a canvas must leave it here. The draw list's batches point
    // at it too; marking them dirty has them rebuilt before GetBatches returns them again.
    std::erase(Enabled(), this);
    CanvasDrawList::MarkDirty();
}

void Canvas::OnTransformParentChanged() { CanvasDrawList::MarkDirty(); }

} // namespace Engine
