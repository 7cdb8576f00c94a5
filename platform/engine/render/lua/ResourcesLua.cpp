// Script name "Engine.Resources": built-in resources of the game by name (the path below
// Resources/ without its last extension), of the class passed as the type argument:
// Engine.Resources.Load("Textures/Logo", Engine.Texture); and "Engine.TextAsset" (text and
// bytes of a resource such as Effects/fire.pex.bytes, loaded as "Effects/fire.pex").

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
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
    r.Class<TextAsset>("Engine.TextAsset")
        .Base<Object>()
        .Property("text", [](const TextAsset& t) { return std::string(t.GetText()); })
        .Property("bytes", [](const TextAsset& t) { return t.GetBytes(); });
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
