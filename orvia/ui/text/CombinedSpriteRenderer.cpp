/*
 * Builds a one-quad mesh for a sprite and redraws it only after a change. The setters compare,
 * store and set m_MeshDirty; Update then rebuilds once, however many values changed since. The
 * sprite comes from the atlas by name while an atlas is set, and from SetSprite otherwise.
 */
#include "orvia/ui/text/CombinedSpriteRenderer.h"

#include "orvia/ui/text/LocalizeFields.h"
#include "orvia/ui/text/TextFields.h"

#include "platform/engine/SceneObject.h"

#include <array>

namespace Orvia
{

ENGINE_REGISTER_TYPE(CombinedSpriteRenderer)

namespace
{
using R = CombinedSpriteRenderer;

// The variable exists for its initializer, which ties the stored fields to the setters. Atlas,
// name and sprite may arrive in any order: a sprite set first is replaced once the atlas comes,
// and one set later is ignored.
[[maybe_unused]] const bool s_Fields = [] {
    LocalizeFields::RegisterComponentReference<R, UIAtlas>("m_Atlas", &R::SetAtlas);
    TextFields::Value("m_SpriteName", &R::SetSpriteName);
    TextFields::Asset("m_Sprite", &R::SetSprite);
    TextFields::Value("m_Color", &R::SetColor);
    TextFields::Value("m_FlipX", &R::SetFlipX);
    TextFields::Value("m_FlipY", &R::SetFlipY);
    TextFields::Asset("m_Material", &R::SetMaterial);
    return true;
}();
} // namespace

void CombinedSpriteRenderer::SetAtlas(UIAtlas* atlas)
{
    if (m_Atlas == Engine::Ref<UIAtlas>(atlas))
        return;
    m_Atlas = atlas;
    UpdateSprite();
    m_MeshDirty = true;
}

void CombinedSpriteRenderer::SetSpriteName(std::string name)
{
    if (name == m_SpriteName)
        return;
    m_SpriteName = std::move(name);
    UpdateSprite();
    m_MeshDirty = true;
}

void CombinedSpriteRenderer::SetSprite(Engine::Sprite* sprite)
{
    // The atlas decides while there is one.
    if (m_Atlas || m_Sprite == Engine::Ref<Engine::Sprite>(sprite))
        return;
    m_Sprite = sprite;
    m_MeshDirty = true;
}

void CombinedSpriteRenderer::SetColor(Engine::Color color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    m_MeshDirty = true;
}

void CombinedSpriteRenderer::SetFlipX(bool flip)
{
    if (flip == m_FlipX)
        return;
    m_FlipX = flip;
    m_MeshDirty = true;
}

void CombinedSpriteRenderer::SetFlipY(bool flip)
{
    if (flip == m_FlipY)
        return;
    m_FlipY = flip;
    m_MeshDirty = true;
}

void CombinedSpriteRenderer::SetMaterial(Engine::Material* material)
{
    if (m_Material == Engine::Ref<Engine::Material>(material))
        return;
    m_Material = material;
    m_MeshDirty = true;
}

// Without an atlas the current sprite stays, so clearing the atlas keeps the last one shown. With
// an atlas, an empty name clears it.
void CombinedSpriteRenderer::UpdateSprite()
{
    if (UIAtlas* atlas = m_Atlas.Get())
        m_Sprite = m_SpriteName.empty() ? nullptr : atlas->GetSprite(m_SpriteName);
}

// The full rect counts, padding included: 64 pixels at 100 per unit give 0.64.
float CombinedSpriteRenderer::GetPreferredWidth() const
{
    const Engine::Sprite* s = m_Sprite.Get();
    return s ? s->GetRect().width / s->GetPixelsPerUnit() : 0.0f;
}

float CombinedSpriteRenderer::GetPreferredHeight() const
{
    const Engine::Sprite* s = m_Sprite.Get();
    return s ? s->GetRect().height / s->GetPixelsPerUnit() : 0.0f;
}

void CombinedSpriteRenderer::Awake()
{
    m_MeshDirty = true;
    m_Target.Find(*GetSceneObject());
}

void CombinedSpriteRenderer::OnDestroy() { m_Target.Release(); }

void CombinedSpriteRenderer::Update() { RebuildIfDirty(); }

void CombinedSpriteRenderer::RebuildIfDirty()
{
    if (m_MeshDirty)
        UpdateMesh();
}

void CombinedSpriteRenderer::UpdateMesh()
{
    m_MeshDirty = false;
    // The mesh is emptied before the check below, so losing the sprite or material leaves no old
    // quad in it.
    Engine::Mesh& mesh = m_Target.BeginRebuild(*GetSceneObject());
    Engine::Sprite* sprite = m_Sprite.Get();
    Engine::Material* material = m_Material.Get();
    if (!material || !sprite)
        return;

    const Engine::Vector2 pivot = sprite->GetPivot();
    const Engine::Vector2 size = sprite->GetRect().Size();
    const Engine::Vector4 pad = sprite->GetPadding(); // left, bottom, right, top
    const float ppu = sprite->GetPixelsPerUnit();
    const float fx = m_FlipX ? -1.0f : 1.0f, fy = m_FlipY ? -1.0f : 1.0f;
    // Padding trims the quad, and a flip mirrors it about the pivot. For width 100, pivot 50,
    // padding 10 left and 20 right at 100 pixels per unit, x runs from -0.4 to 0.3, or from 0.4 to
    // -0.3 when flipped.
    const float x0 = (pad.x - pivot.x) * fx / ppu, y0 = (pad.y - pivot.y) * fy / ppu;
    const float x1 = (size.x - pad.z - pivot.x) * fx / ppu, y1 = (size.y - pad.w - pivot.y) * fy / ppu;
    const Engine::Vector4 uv = sprite->GetOuterUV();
    // Positions and uv0 must keep the same corner order, here starting at the unflipped bottom
    // left and going up first, since the triangles index both.
    const std::array<Engine::Vector3, 4> positions = {{{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}}};
    const std::array<Engine::Vector2, 4> uv0 = {{{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}}};
    const std::array<Engine::Vector2, 4> uv1 = {{{0, 1}, {0, 1}, {0, 1}, {0, 1}}};
    const std::array<Engine::Color, 4> colors = {m_Color, m_Color, m_Color, m_Color};
    const std::array<int, 6> triangles = {0, 1, 2, 0, 2, 3};
    mesh.SetVertices(positions);
    mesh.SetUVs(0, uv0);
    mesh.SetUVs(1, uv1);
    mesh.SetColors(colors);
    mesh.SetTriangles(triangles);
    material->SetMainTexture(sprite->GetTexture());
    m_Target.Finish(*material);
}

} // namespace Orvia
