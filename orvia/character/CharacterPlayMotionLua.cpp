// Script name "CharacterPlayMotion": the character motion player, its asset arrays and
// operations, and a little read-only state for scripts that wait on it.

#include "orvia/character/CharacterPlayMotion.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

using C = CharacterPlayMotion;

// The setters go through lambdas because the class takes its vectors and strings by const
// reference: each lambda receives its own converted copy, which lives until the call returns.
// SetTexture2D is registered twice under one name, and the lambda signatures pick the C++
// overload, one index alone or an index with a texture. Changing either parameter list changes how
// script calls are told apart.
LUABIND_REGISTER(RegisterCharacterPlayMotion)
{
    // A property given no setter here is read-only to scripts, so baseAlpha changes through
    // SetAlpha and talkSwitch through StartTalk and StopTalk. Writing optimizeFPS on the class
    // affects every character at once, since it sets a static flag. GetCharacterModel can return
    // null before the model is loaded, so scripts must check its result.
    r.Class<C>("CharacterPlayMotion")
        .Base<Engine::Component>()
        .StaticProperty(
            "optimizeFPS", [] { return C::GetOptimizeFPS(); }, [](bool on) { C::SetOptimizeFPS(on); })
        .Constant("IDLE", std::string(C::IDLE))
        .Property("mocFile", &C::GetMocFile, [](C& c, Engine::TextAsset* file) { c.SetMocFile(file); })
        .Property("textureFiles", &C::GetTextureFiles,
                  [](C& c, std::vector<Engine::Texture*> files) { c.SetTextureFiles(files); })
        .Property("motionFiles", &C::GetMotionFiles,
                  [](C& c, std::vector<Engine::TextAsset*> files) { c.SetMotionFiles(files); })
        .Property("expressionFiles", &C::GetExpressionFiles,
                  [](C& c, std::vector<Engine::TextAsset*> files) { c.SetExpressionFiles(files); })
        .Property("physicsFiles", &C::GetPhysicsFiles,
                  [](C& c, std::vector<Engine::TextAsset*> files) { c.SetPhysicsFiles(files); })
        .Property("baseAlpha", &C::GetBaseAlpha)
        .Property("init", &C::IsInit)
        .Property("talkSwitch", &C::IsTalking)
        .Property("currentMotion", [](const C& c) { return c.GetCurrentMotion(); })
        .Method("SetMotion", [](C& c, std::string name) { c.SetMotion(name); })
        .Method("SetExpression", [](C& c, std::string name) { c.SetExpression(name); })
        .Method("SetPhysics", [](C& c, std::string name) { c.SetPhysics(name); })
        .Method("SetTexture2D", [](C& c, int i) { c.SetTexture2D(i); })
        .Method("SetTexture2D", [](C& c, int index, Engine::Texture* texture) { c.SetTexture2D(index, texture); })
        .Method("SetParam", [](C& c, std::string id, float v) { c.SetParam(id, v); })
        .Method("SetAlpha", [](C& c, float a) { c.SetAlpha(a); })
        .Method("StartTalk", &C::StartTalk)
        .Method("StopTalk", &C::StopTalk)
        .Method("UpdateMatrix", &C::UpdateMatrix)
        .Method("Forward", &C::Forward)
        .Method("GetCharacterModel", &C::GetCharacterModel);
}

} // namespace
} // namespace Orvia
