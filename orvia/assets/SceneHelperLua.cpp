// Script name "Orvia.SceneHelper": every operation but the synchronous UnloadScene. The scenes it
// hands over are the engine's "Engine.Scene" (platform/engine/lua/SceneLua.cpp).

#include "orvia/assets/SceneHelper.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

using Engine::Action;
using Engine::Scene;

// LoadScene and LoadSceneAsync are each registered twice, since C++ default arguments do not carry
// over to a script call. With two arguments the second is the callback and the load is not
// additive, so it uses the Single mode; with three, the flag stands between path and callback.
LUABIND_REGISTER(RegisterSceneHelper)
{
    // The callbacks arrive by reference and are copied into by-value parameters, so a routine that
    // finishes frames later holds its own Action and does not depend on the script call's
    // arguments.
    r.Class<SceneHelper>("Orvia.SceneHelper")
        .Static("GetActiveScene", [] { return SceneHelper::GetActiveScene(); })
        .Static("CreateScene", [](const std::string& name) { return SceneHelper::CreateScene(name); })
        .Static("LoadScene",
                [](const std::string& path, const Action& done) { SceneHelper::LoadScene(path, false, done); })
        .Static("LoadScene", [](const std::string& path, bool additive,
                                const Action& done) { SceneHelper::LoadScene(path, additive, done); })
        .Static("LoadSceneAsync",
                [](const std::string& path, const Action& done) { SceneHelper::LoadSceneAsync(path, false, done); })
        .Static("LoadSceneAsync", [](const std::string& path, bool additive,
                                     const Action& done) { SceneHelper::LoadSceneAsync(path, additive, done); })
        .Static("IsSceneLoaded", [](const std::string& name) { return SceneHelper::IsSceneLoaded(name); })
        .Static("UnloadSceneAsync",
                [](const std::string& name, const Action& done) { SceneHelper::UnloadSceneAsync(name, done); });
}

} // namespace
} // namespace Orvia
