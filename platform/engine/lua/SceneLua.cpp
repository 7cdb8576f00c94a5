// Script name "Engine.Scene": a copied handle (name, path, isLoaded, rootCount,
// GetRootObjects()).

#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Gives scripts a read-only view of a scene through a handle held by value. Each access asks the
// scene again, so rootCount and GetRootObjects reflect the moment of the call.
LUABIND_REGISTER(RegisterScene)
{
    // path is looked up through SceneManager with the handle, and isLoaded is the handle's
    // IsValid.
    r.ValueType<Scene>("Engine.Scene")
        .Property("name", [](const Scene& s) { return s.GetName(); })
        .Property("path", [](const Scene& s) { return Engine::SceneManager::GetScenePath(s); })
        .Property("isLoaded", [](const Scene& s) { return s.IsValid(); })
        .Property("rootCount", [](const Scene& s) { return s.GetRootCount(); })
        .Method("GetRootObjects", [](const Scene& s) { return s.GetRootObjects(); });
}

} // namespace
} // namespace Engine
