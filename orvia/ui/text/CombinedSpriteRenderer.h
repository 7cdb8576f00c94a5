#pragma once
// A sprite drawn in the scene as a plain mesh with a material it shares with texts (see
// CombinedTextMesh): one quad around the sprite's pivot, in world units (pixels divided by the
// sprite's pixels per unit, its trimmed padding left out), marked (0, 1) in the second texture
// coordinate, coloured `color`, mirrored about the pivot by flipX and flipY. The material's
// main texture becomes the sprite's texture, for every user of that material.
//
// With an atlas set the sprite is the atlas's sprite of that name (following the atlas's
// replacements), and setting `sprite` directly is ignored; clearing the atlas keeps the sprite.
// Setters mark the mesh dirty only on a change; it is rebuilt once in the next frame update.
// A mesh slot and a mesh renderer are added to the object when missing.
//
// Stored fields m_Atlas (&PATH of a template with an Orvia.UIAtlas), m_SpriteName, m_Sprite,
// m_Color, m_FlipX, m_FlipY, m_Material. Script name "Orvia.CombinedSpriteRenderer".

#include "orvia/core/IResettable.h"
#include "orvia/ui/text/CombinedMeshTarget.h"
#include "orvia/ui/text/UIAtlas.h"

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Sprite.h"

#include <string>

namespace Orvia
{

class CombinedSpriteRenderer : public Engine::Component, public IResettable
{
    ENGINE_TYPE(CombinedSpriteRenderer, Engine::Component, "Orvia.CombinedSpriteRenderer")

public:
    CombinedSpriteRenderer() = default;

    UIAtlas* GetAtlas() const { return m_Atlas.Get(); }
    void SetAtlas(UIAtlas* atlas);
    const std::string& GetSpriteName() const { return m_SpriteName; }
    void SetSpriteName(std::string name);
    Engine::Sprite* GetSprite() const { return m_Sprite.Get(); }
    void SetSprite(Engine::Sprite* sprite);
    Engine::Color GetColor() const { return m_Color; }
    void SetColor(Engine::Color color);
    bool GetFlipX() const { return m_FlipX; }
    void SetFlipX(bool flip);
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipY(bool flip);
    Engine::Material* GetMaterial() const { return m_Material.Get(); }
    void SetMaterial(Engine::Material* material);

    // The sprite's size in world units; 0 without a sprite.
    float GetPreferredWidth() const;
    float GetPreferredHeight() const;

    Engine::Mesh* GetMesh() const { return m_Target.GetMesh(); }
    bool IsMeshDirty() const { return m_MeshDirty; }
    void RebuildIfDirty();

    void Reset() override {}

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void UpdateSprite();
    void UpdateMesh();

    Engine::Ref<UIAtlas> m_Atlas;
    std::string m_SpriteName;
    Engine::Ref<Engine::Sprite> m_Sprite;
    Engine::Color m_Color = Engine::Color::White();
    bool m_FlipX = false;
    bool m_FlipY = false;
    Engine::Ref<Engine::Material> m_Material;

    CombinedMeshTarget m_Target;
    bool m_MeshDirty = true;
};

} // namespace Orvia
