#pragma once
// Combines the character's own textures as soon as it is created, before the motion player
// starts and uploads them: `Textures` joins the first two textures into one atlas that both
// model slots share, `DressUp` makes the first five textures one atlas. Scripts can later build
// dress-up atlases from five textures, all of which must be given.

#include "orvia/character/CharacterCombineBase.h"

namespace Orvia
{

class CharacterCombine : public CharacterCombineBase
{
    ENGINE_TYPE(CharacterCombine, CharacterCombineBase, "CharacterCombine")

protected:
    bool AllowsMissingParts() const override { return false; }
    void Awake() override;
};

} // namespace Orvia
