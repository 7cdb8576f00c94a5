/*
 * Draws one texture as a single quad over the pixel-adjusted rectangle. The setters return early
 * when nothing changes and otherwise mark what must be rebuilt: a new texture dirties vertices and
 * material, a new UV rectangle only the vertices.
 */
#include "platform/engine/ui/RawImage.h"

#include "platform/engine/RectangleTransform.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(RawImage)

void RawImage::SetTexture(Texture* t)
{
    if (m_Texture == Ref<Texture>(t))
        return;
    m_Texture = t;
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUVRect(Rect r)
{
    if (r == m_UVRect)
        return;
    m_UVRect = r;
    SetVerticesDirty();
}

Texture* RawImage::GetMainTexture() const
{
    // An assigned texture wins over the material's own; plain white comes last, so the quad shows
    // just its vertex colour.
    if (m_Texture)
        return m_Texture.Get();
    Material* m = GetMaterial();
    if (m && m->GetMainTexture())
        return m->GetMainTexture();
    return Texture::GetWhite();
}

void RawImage::SetNativeSize()
{
    Texture* t = m_Texture.Get();
    RectangleTransform* rt = GetRectangleTransform();
    if (!t || !rt)
        return;
    // With both anchors at one point, the size delta is the full size. A 256x128 texture with a UV
    // width of 0.5 gives 128x128.
    rt->SetAnchorMax(rt->GetAnchorMin());
    rt->SetSizeDelta({float(t->GetWidth()) * m_UVRect.width, float(t->GetHeight()) * m_UVRect.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    if (!CheckRectangle(r))
        return;
    Color32 c(m_Color);
    const Rect& uv = m_UVRect;
    vh.AddVert(Vector3(r.XMin(), r.YMin()), c, {uv.XMin(), uv.YMin()});
    vh.AddVert(Vector3(r.XMin(), r.YMax()), c, {uv.XMin(), uv.YMax()});
    vh.AddVert(Vector3(r.XMax(), r.YMax()), c, {uv.XMax(), uv.YMax()});
    vh.AddVert(Vector3(r.XMax(), r.YMin()), c, {uv.XMax(), uv.YMin()});
    // Both triangles share the diagonal from corner 0 to corner 2.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void RawImage::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    MaskableGraphic::CopyStateFrom(original, mapObject);
    const auto& from = static_cast<const RawImage&>(original);
    SetTexture(from.m_Texture.Get());
    SetUVRect(from.m_UVRect);
}

} // namespace Engine
