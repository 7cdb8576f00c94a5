#pragma once
// Builds dress-up atlases for the motion player only when a script asks (CombinDressUp); a
// missing part leaves its rectangle of the atlas empty.

#include "orvia/character/CharacterCombineBase.h"

namespace Orvia
{

class CharacterTextureCombine : public CharacterCombineBase
{
    ENGINE_TYPE(CharacterTextureCombine, CharacterCombineBase, "CharacterTextureCombine")

protected:
    bool AllowsMissingParts() const override { return true; }
};

} // namespace Orvia
