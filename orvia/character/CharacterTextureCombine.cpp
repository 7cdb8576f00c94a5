/*
 * Registers CharacterTextureCombine as a type with the engine, and nothing else.
 */
#include "orvia/character/CharacterTextureCombine.h"

namespace Orvia
{
ENGINE_REGISTER_TYPE(CharacterTextureCombine)
} // namespace Orvia
