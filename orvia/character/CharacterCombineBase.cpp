/*
 * Builds texture atlases for the motion player found on the same object and owns them. Awake looks
 * the player up, MakeAtlas combines textures and replaces the atlas held so far, and CombinDressUp
 * runs that on request and hands the result to the player. The combine type, which a stored field
 * sets through the checked SetCombineType, decides whether CombinDressUp acts.
 */
#include "orvia/character/CharacterCombineBase.h"

#include "platform/engine/StoredFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(CharacterCombineBase)

namespace
{
const bool s_Fields = [] {
    Engine::StoredFields::Register(CharacterCombineBase::StaticType(), "combineType",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       std::string word;
                                       int n = 0;
                                       if (Engine::StoredFields::ParseString(value, word))
                                       {
                                           if (word == "Textures")
                                               n = int(CombineType::Textures);
                                           else if (word == "DressUp")
                                               n = int(CombineType::DressUp);
                                           else
                                               Engine::StoredFields::ParseInt(word, n);
                                       }
                                       // n is still 0 when no word was parsed; SetCombineType
                                       // refuses 0, so this one check covers a missing word and a
                                       // wrong number alike. The int argument selects the checking
                                       // overload, not the one taking a CombineType.
                                       if (!static_cast<CharacterCombineBase&>(c).SetCombineType(n))
                                       {
                                           error = "expected Textures, DressUp, 1 or 2";
                                           return false;
                                       }
                                       return true;
                                   });
    return true;
}();
} // namespace

bool CharacterCombineBase::SetCombineType(int value)
{
    if (value != int(CombineType::Textures) && value != int(CombineType::DressUp))
        return false;
    m_CombineType = CombineType(value);
    return true;
}

void CharacterCombineBase::Awake() { m_CharacterPlayMotion = GetComponent<CharacterPlayMotion>(); }

void CharacterCombineBase::OnDestroy()
{
    if (m_Atlas)
        Engine::Object::DestroyImmediate(m_Atlas.Get());
}

Engine::Texture* CharacterCombineBase::MakeAtlas(CombineType type, std::span<Engine::Texture* const> textures)
{
    Engine::Texture* atlas = TextureCombiner::Combine(type, textures, AllowsMissingParts());
    if (!atlas)
        return nullptr;
    // The old atlas goes only once the new one exists, so a failed combine leaves the player with
    // a texture that still lives.
    if (m_Atlas)
        Engine::Object::DestroyImmediate(m_Atlas.Get());
    m_Atlas = atlas;
    return atlas;
}

void CharacterCombineBase::CombinDressUp(Engine::Texture* t1, Engine::Texture* t2, Engine::Texture* t3,
                                         Engine::Texture* t4, Engine::Texture* t5)
{
    CharacterPlayMotion* player = m_CharacterPlayMotion.Get();
    if (!player || m_CombineType != CombineType::DressUp)
        return;
    const std::array<Engine::Texture*, TextureCombiner::kDressUpParts> parts = {t1, t2, t3, t4, t5};
    Engine::Texture* atlas = MakeAtlas(CombineType::DressUp, parts);
    if (!atlas)
        return;
    player->SetTextureFiles({atlas});
    // Before Start, SetTextureFiles only stores the list; this call reaches slot 0 of the model in
    // that case too.
    player->SetTexture2D(0);
}

} // namespace Orvia
