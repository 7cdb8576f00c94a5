#include "orvia/character/CharacterCombine.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(CharacterCombine)

void CharacterCombine::Awake()
{
    CharacterCombineBase::Awake();
    CharacterPlayMotion* player = m_CharacterPlayMotion.Get();
    if (!player)
        return;
    const std::vector<Engine::Texture*> textures = player->GetTextureFiles();
    // When combining fails (logged) the character keeps its own textures: drawing it uncombined
    // beats drawing it without textures.
    if (m_CombineType == CombineType::DressUp && textures.size() >= size_t(TextureCombiner::kDressUpParts))
    {
        if (Engine::Texture* atlas = MakeAtlas(CombineType::DressUp, textures))
            player->SetTextureFiles({atlas});
    }
    else if (m_CombineType == CombineType::Textures && textures.size() > 1)
    {
        if (Engine::Texture* atlas = MakeAtlas(CombineType::Textures, textures))
            player->SetTextureFiles({atlas, atlas});
    }
}

} // namespace Orvia
