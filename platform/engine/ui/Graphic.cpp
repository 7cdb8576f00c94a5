/*
 * Keeps a canvas element's mesh in step with its colour, material and rectangle. Setters store a
 * value and set a dirty mark, which also registers the graphic with CanvasUpdateRegistry. At the
 * PreRender stage Rebuild refills the cached mesh through OnPopulateMesh and the mesh modifiers on
 * the same object. Marks are ignored while the graphic is inactive, so OnEnable marks everything.
 * Hit testing is separate: it walks the parents and asks their filters.
 */
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/AnimatedProperties.h"
#include "platform/engine/ui/GraphicHitTester.h"

#include "platform/engine/Log.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasDrawList.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasInterfaces.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectangleUtility.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Graphic)

namespace
{
// Clips animate graphics wherever graphics exist.
[[maybe_unused]] const bool s_AnimatedProperties = (RegisterAnimatedCanvasProperties(), true);
} // namespace

Graphic::Graphic() { SetReceivesFrameCalls(false); }

// The registry is handed this pointer, so it must let go of it before the memory is freed.
Graphic::~Graphic() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

void Graphic::SetColor(Color color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    SetVerticesDirty();
}

Material* Graphic::GetMaterial() const { return m_Material ? m_Material.Get() : GetDefaultMaterial(); }

BlendMode Graphic::GetBlendMode() const
{
    // Goes through the virtual GetMaterial, so a subclass that substitutes its material also
    // changes the blend. With no material at all the blend is Alpha.
    Material* m = GetMaterial();
    return m ? m->GetBlendMode() : BlendMode::Alpha;
}

void Graphic::SetMaterial(Material* material)
{
    // Compares with the material set, not the one drawn with: passing null when none is set
    // changes nothing.
    if (m_Material == Ref<Material>(material))
        return;
    m_Material = material;
    SetMaterialDirty();
}

void Graphic::SetRaycastTarget(bool v) { m_RaycastTarget = v; }

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty()
{
    if (!IsActiveAndEnabled())
        return;
    // The flag is set before listeners run, so they already see IsVerticesDirty as true.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    onDirtyVertices.Invoke();
}

void Graphic::SetMaterialDirty()
{
    if (!IsActiveAndEnabled())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    onDirtyMaterial.Invoke();
}

void Graphic::SetLayoutDirty()
{
    if (!IsActiveAndEnabled())
        return;
    if (RectangleTransform* rt = GetRectangleTransform())
        LayoutRebuilder::MarkLayoutForRebuild(rt);
    onDirtyLayout.Invoke();
}

Canvas* Graphic::GetCanvas() const { return Canvas::FindFor(GetTransform()); }

RectangleTransform* Graphic::GetRectangleTransform() const
{
    return GetSceneObject() ? GetSceneObject()->GetRectangleTransform() : nullptr;
}

Rect Graphic::GetPixelAdjustedRect() const
{
    RectangleTransform* rt = GetRectangleTransform();
    return rt ? rt->GetRect() : Rect();
}

bool Graphic::CheckRectangle(const Rect& r) const
{
    // NaN and infinity fail here, while a width or height of zero passes.
    bool ok = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
              r.width >= 0 && r.height >= 0;
    if (!ok && !m_LoggedBadRect)
    {
        m_LoggedBadRect = true;
        Log::Error("Graphic '" + GetName() + "': impossible rectangle (" + std::to_string(r.x) + ", " +
                   std::to_string(r.y) + ", " + std::to_string(r.width) + ", " + std::to_string(r.height) +
                   "), nothing drawn");
    }
    // A good rectangle arms the log again, so each new run of bad ones is reported once.
    if (ok)
        m_LoggedBadRect = false;
    return ok;
}

void Graphic::OnPopulateMesh(VertexHelper& vh)
{
    // Cleared before the check, so a refused rectangle leaves an empty mesh.
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    if (!CheckRectangle(r))
        return;
    Color32 c(m_Color);
    // Corners run bottom-left, top-left, top-right, bottom-right. A rectangle at (10, 20) sized
    // 100 x 50 gives (10,20), (10,70), (110,70), (110,20), and both triangles share the diagonal
    // from 0 to 2.
    vh.AddVert(Vector3(r.XMin(), r.YMin()), c, {0, 0});
    vh.AddVert(Vector3(r.XMin(), r.YMax()), c, {0, 1});
    vh.AddVert(Vector3(r.XMax(), r.YMax()), c, {1, 1});
    vh.AddVert(Vector3(r.XMax(), r.YMin()), c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::UpdateGeometry()
{
    m_Mesh.Clear();
    OnPopulateMesh(m_Mesh);
    // Modifiers run in component order, each working on the result of the one before; disabled
    // ones are skipped.
    if (SceneObject* so = GetSceneObject())
        for (Component* c : so->GetComponents())
            if (auto* modifier = dynamic_cast<IMeshModifier*>(c); modifier && c->IsActiveAndEnabled())
                modifier->ModifyMesh(m_Mesh);
    // Cleared last, so a mark made while the mesh is being built does not outlast this build.
    m_VertsDirty = false;
    ++m_RebuildCount;
}

void Graphic::UpdateGeometryNow()
{
    // The registration is left alone: a later Rebuild finds the flag clear and does not build the
    // mesh again.
    if (m_VertsDirty)
        UpdateGeometry();
    m_MaterialDirty = false;
}

void Graphic::Rebuild(CanvasUpdate stage)
{
    if (stage != CanvasUpdate::PreRender)
        return;
    // A change of material alone gets here with clean vertices and keeps the cached mesh.
    if (m_VertsDirty)
        UpdateGeometry();
    m_MaterialDirty = false;
}

Transform* Graphic::GetElementTransform() const { return GetTransform(); }

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera)
{
    if (!IsActiveAndEnabled())
        return false;
    // Every hit filter from here to the root; a canvas group that ignores its parents ends
    // the group checks above it, and a canvas with its own sorting ends the walk.
    bool ignoreGroups = false;
    for (Transform* t = GetTransform(); t; t = t->GetParent())
    {
        bool stop = false;
        for (Component* c : t->GetSceneObject()->GetComponents())
        {
            // A switched-off hit tester turns its whole subtree deaf.
            if (auto* tester = dynamic_cast<GraphicHitTester*>(c); tester && !tester->IsEnabled())
                return false;
            // Must stay below the tester check, since a disabled tester would be skipped here
            // before it could refuse the hit.
            if (!c->IsActiveAndEnabled())
                continue;
            // A canvas on the graphic's own object does not end the walk. Elsewhere the object's
            // remaining components are still asked before the walk stops.
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->HasOwnSorting() && t != GetTransform())
                stop = true;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter)
                continue;
            auto* group = dynamic_cast<CanvasGroup*>(c);
            if (group && ignoreGroups)
                continue;
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera))
                return false;
            // Set after the group itself was asked, so its own answer counts. With root group A
            // above group B that ignores parents, B is asked and A is not, but a filter on A's
            // object that is not a group still is.
            if (group && group->GetIgnoreParentGroups())
                ignoreGroups = true;
        }
        if (stop)
            break;
    }
    return true;
}

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha)
{
    // Applied at once to the graphic's own colour. Without useAlpha the current alpha stays: (1,
    // 1, 1, 0.5) faded to (1, 0, 0, 1) becomes (1, 0, 0, 0.5).
    Color c = target;
    if (!useAlpha)
        c.a = m_Color.a;
    SetColor(c);
}

void Graphic::CrossFadeAlpha(float alpha, float, bool)
{
    Color c = m_Color;
    c.a = alpha;
    SetColor(c);
}

void Graphic::OnEnable()
{
    CanvasDrawList::MarkDirty();
    // Renderer and registry are ensured before SetAllDirty registers this graphic.
    FrameRenderer::EnsureInstalled();
    CanvasUpdateRegistry::EnsureInstalled();
    SetAllDirty();
}

void Graphic::OnDisable()
{
    CanvasDrawList::MarkDirty();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    // Marked directly because SetLayoutDirty does nothing for an inactive graphic.
    if (RectangleTransform* rt = GetRectangleTransform())
        LayoutRebuilder::MarkLayoutForRebuild(rt);
    m_Depth = -1;
}

void Graphic::OnDestroy() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

// Vertices are built from the rectangle, so a new size makes them stale; layout is not marked from
// here.
void Graphic::OnRectangleTransformDimensionsChanged() { SetVerticesDirty(); }

void Graphic::OnTransformParentChanged()
{
    CanvasDrawList::MarkDirty();
    SetAllDirty();
}

void Graphic::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    Component::CopyStateFrom(original, mapObject);
    // The cast is unchecked: the original must be a Graphic. The setters mark the copy dirty if it
    // is active, and a null material stays null, so the copy keeps using its default. Tint,
    // culling and external mesh are not carried over here.
    const auto& from = static_cast<const Graphic&>(original);
    SetColor(from.m_Color);
    SetMaterial(from.m_Material.Get());
    SetRaycastTarget(from.m_RaycastTarget);
}

} // namespace Engine
