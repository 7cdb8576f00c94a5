// Script names "Engine.Material" and "Engine.Shader": materials by shader name, their main
// texture, colour and named properties.

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/lua/ScriptAssets.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Materials built by Create and Copy pass through ScriptAssets::Own, which lists them so that
// those still alive are destroyed when the application quits.
LUABIND_REGISTER(RegisterMaterial)
{
    // The shader found is returned without ScriptAssets::Own: listing it would have ReleaseAll
    // destroy a shader that was only looked up.
    r.Class<Shader>("Engine.Shader").Base<Object>().Static("Find", [](std::string_view name) {
        return Shader::Find(name);
    });
    // Colours are reached in two ways: the "color" property calls the forms without a name, the
    // GetColor and SetColor methods pass a property name. SetColor is overloaded, so a lambda
    // picks the form where a bare member pointer would be ambiguous.
    r.Class<Material>("Engine.Material")
        .Base<Object>()
        // A new material with the shader of that name; nil when no such shader exists.
        .Static("Create",
                [](std::string_view shaderName) -> Material* {
                    // The lookup comes first, so an unknown name creates no material and adds
                    // nothing to the owned list.
                    Shader* shader = Shader::Find(shaderName);
                    return shader ? ScriptAssets::Own(Object::Create<Material>(shader)) : nullptr;
                })
        .Static("Copy", [](const Material& source) { return ScriptAssets::Own(Material::CreateCopy(source)); })
        .Property("shader", &Material::GetShader, &Material::SetShader)
        .Property("mainTexture", &Material::GetMainTexture, &Material::SetMainTexture)
        .Property(
            "color", [](const Material& m) { return m.GetColor(); }, [](Material& m, Color c) { m.SetColor(c); })
        .Property("renderQueue", &Material::GetRenderQueue, &Material::SetRenderQueue)
        .Method("SetFloat", [](Material& m, std::string_view name, float v) { m.SetFloat(name, v); })
        .Method("GetFloat", [](const Material& m, std::string_view name) { return m.GetFloat(name); })
        .Method("SetColor", [](Material& m, std::string_view name, Color c) { m.SetColor(name, c); })
        .Method("GetColor", [](const Material& m, std::string_view name) { return m.GetColor(name); })
        .Method("SetTexture", [](Material& m, std::string_view name, Texture* t) { m.SetTexture(name, t); })
        .Method("GetTexture", [](const Material& m, std::string_view name) { return m.GetTexture(name); });
}

} // namespace
} // namespace Engine
