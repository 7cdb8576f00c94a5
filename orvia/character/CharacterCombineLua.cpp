// Script names "CharacterCombine" and "CharacterTextureCombine": the combine type and the
// dress-up atlas of the motion player's texture-combining companions.

#include "orvia/character/CharacterCombine.h"
#include "orvia/character/CharacterTextureCombine.h"
#include "platform/lua/LuaRegistry.h"

#include <stdexcept>
#include <string>

namespace Orvia
{
namespace
{

using B = CharacterCombineBase;

LUABIND_REGISTER(RegisterCharacterCombine)
{
    r.Class<B>("CharacterCombineBase")
        .Base<Engine::Component>()
        .Property(
            "combineType", [](const B& c) { return int(c.GetCombineType()); },
            [](B& c, int value) {
                // The int goes to the checking overload, which leaves the type as it was when it
                // refuses; the throw then tells the script, where a plain return would hide the
                // mistake.
                if (!c.SetCombineType(value))
                    throw std::invalid_argument("combineType must be 1 (Textures) or 2 (DressUp), not " +
                                                std::to_string(value));
            })
        .Property("atlas", &B::GetAtlas)
        .Method("CombinDressUp", [](B& c, Engine::Texture* t1, Engine::Texture* t2, Engine::Texture* t3,
                                    Engine::Texture* t4, Engine::Texture* t5) { c.CombinDressUp(t1, t2, t3, t4, t5); });
    // Registered after B, whose properties and CombinDressUp it takes over through Base. The
    // constants repeat the enum values, so a script can assign CharacterCombine.DressUp to
    // combineType.
    r.Class<CharacterCombine>("CharacterCombine")
        .Base<B>()
        .Constant("Textures", int(CombineType::Textures))
        .Constant("DressUp", int(CombineType::DressUp));
    // Has the same constants under its own name, so scripts need not mix the two classes.
    r.Class<CharacterTextureCombine>("CharacterTextureCombine")
        .Base<B>()
        .Constant("Textures", int(CombineType::Textures))
        .Constant("DressUp", int(CombineType::DressUp));
}

} // namespace
} // namespace Orvia
