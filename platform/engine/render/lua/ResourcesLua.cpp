// Script name "Engine.Resources": built-in resources of the game by name (the path below
// Resources/ without its last extension), of the class passed as the type argument:
// Engine.Resources.Load("Textures/Logo", Engine.Texture).

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

struct ResourcesStatics
{
};

LUABIND_REGISTER(RegisterResources)
{
    r.Class<ResourcesStatics>("Engine.Resources")
        .Static("Load", [](std::string_view name, LuaBind::TypeArg type) -> Object* {
            const Type* engineType = type.EngineType();
            if (!engineType || !engineType->IsA(Asset::StaticType()))
                throw std::runtime_error("Engine.Resources.Load: " + type.Name() + " is not an asset class");
            return Resources::Load(name, *engineType);
        });
}

} // namespace
} // namespace Engine
