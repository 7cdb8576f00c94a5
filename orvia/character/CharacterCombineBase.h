#pragma once
// What the two texture-combining companions of the motion player share: the motion player on
// the same object, the combine type, and the dress-up atlas built from five textures on
// request. The atlas replaces the motion player's textures; each component owns the atlases
// it made and destroys them when replaced or when it goes away.

#include "orvia/character/CharacterPlayMotion.h"
#include "orvia/character/TextureCombiner.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Texture.h"

#include <array>

namespace Orvia
{

class CharacterCombineBase : public Engine::Component
{
    ENGINE_TYPE(CharacterCombineBase, Engine::Component, "CharacterCombineBase")

public:
    CombineType GetCombineType() const { return m_CombineType; }
    void SetCombineType(CombineType type) { m_CombineType = type; }
    // From a script or a stored field: 1 or 2; false for anything else.
    bool SetCombineType(int value);

    // With a motion player and the `DressUp` type: the atlas of the five textures becomes the
    // motion player's only texture and the model's slot 0. Otherwise, or when the textures do
    // not combine (logged), nothing changes.
    void CombinDressUp(Engine::Texture* t1, Engine::Texture* t2, Engine::Texture* t3, Engine::Texture* t4,
                       Engine::Texture* t5);

    CharacterPlayMotion* GetCharacterPlayMotion() const { return m_CharacterPlayMotion.Get(); }
    // The atlas made last (null before any).
    Engine::Texture* GetAtlas() const { return m_Atlas.Get(); }

protected:
    // Whether a dress-up part may be missing (its rectangle stays empty).
    virtual bool AllowsMissingParts() const = 0;
    void Awake() override;
    void OnDestroy() override;
    // Combines and keeps the atlas (the previous one is destroyed); null when it failed.
    Engine::Texture* MakeAtlas(CombineType type, std::span<Engine::Texture* const> textures);

    Engine::Ref<CharacterPlayMotion> m_CharacterPlayMotion;
    CombineType m_CombineType = CombineType::Textures;

private:
    Engine::Ref<Engine::Texture> m_Atlas;
};

} // namespace Orvia
