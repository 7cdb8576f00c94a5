/*
 * Loads, activates and unloads scenes by combining the asset system with the engine's scene
 * manager. Loading derives the scene's name from its path, references its bundle unless the scene
 * is already loaded, and ends in the Activate routine, which makes the scene active and then
 * reports. Unloading the active scene hands that role to the last scene in the manager's list.
 */
#include "orvia/assets/SceneHelper.h"
#include "orvia/assets/AssetPath.h"

#include "orvia/assets/Assets.h"
#include "orvia/core/OrviaHelper.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

namespace Orvia
{

namespace
{

// Takes the name by value because the routine outlives its caller's string. onComplete runs even
// when no valid scene has the name.
Engine::Routine Activate(std::string name, Engine::Action onComplete)
{
    co_await Engine::NextFrame();
    Engine::Scene scene = Engine::Scene::FindByName(name);
    if (scene.IsValid())
        Engine::SceneManager::SetActiveScene(scene);
    if (onComplete)
        onComplete();
}

Engine::Routine LoadAsync(std::string name, Engine::LoadSceneMode mode, Engine::Action onComplete)
{
    auto op = Engine::SceneManager::LoadSceneAsync(name, mode);
    if (!op)
    {
        Engine::Log::Error("SceneHelper.LoadSceneAsync: the scene " + name + " cannot be loaded");
        co_return;
    }
    co_await *op;
    co_await Activate(name, std::move(onComplete));
}

Engine::Routine UnloadAsync(std::string name, bool wasActive, Engine::Action onComplete)
{
    if (auto op = Engine::SceneManager::UnloadSceneAsync(name))
        co_await *op;
    else
        Engine::Log::Warning("SceneHelper.UnloadSceneAsync: no scene " + name + " to unload");
    // Counted after the unload, so with two scenes left the one at index 1 becomes active.
    int count = Engine::SceneManager::GetSceneCount();
    if (wasActive && count > 0)
        Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneAt(count - 1));
    if (onComplete)
        onComplete();
}

} // namespace

Engine::Scene SceneHelper::GetActiveScene() { return Engine::SceneManager::GetActiveScene(); }

Engine::Scene SceneHelper::CreateScene(const std::string& sceneName)
{
    return Engine::SceneManager::CreateScene(sceneName);
}

std::string SceneHelper::GetSceneName(const std::string& scenePath)
{
    size_t slash = scenePath.rfind('/');
    std::string file = slash == std::string::npos ? scenePath : scenePath.substr(slash + 1);
    size_t dot = file.rfind('.');
    // Cuts at the last dot, so "Story.v2.scene" gives "Story.v2"; a name whose single dot comes
    // first, such as ".scene", stays whole.
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

void SceneHelper::CheckSceneOrLoadAsset(std::string scenePath)
{
    if (!AssetPath::EndsWith(scenePath, Assets::kSceneExtension))
        scenePath += Assets::kSceneExtension;
    Assets::LoadScene(scenePath);
}

bool SceneHelper::IsSceneLoaded(const std::string& sceneName)
{
    // Accepts either a scene name or a scene path.
    return Engine::Scene::FindByName(sceneName).IsValid() || Engine::SceneManager::GetSceneByPath(sceneName).IsValid();
}

void SceneHelper::LoadScene(const std::string& scenePath, bool additive, Engine::Action onComplete)
{
    std::string name = GetSceneName(scenePath);
    // A loaded scene is just activated again; `additive` then has no effect.
    if (!IsSceneLoaded(name))
    {
        // Must come before the engine's load, which needs the bundle; if it throws, no routine
        // starts and onComplete is not called.
        CheckSceneOrLoadAsset(scenePath);
        Engine::SceneManager::LoadScene(name,
                                        additive ? Engine::LoadSceneMode::Additive : Engine::LoadSceneMode::Single);
    }
    OrviaHelper::StartRoutine(Activate(name, std::move(onComplete)));
}

void SceneHelper::LoadSceneAsync(const std::string& scenePath, bool additive, Engine::Action onComplete)
{
    std::string name = GetSceneName(scenePath);
    if (IsSceneLoaded(name))
    {
        OrviaHelper::StartRoutine(Activate(name, std::move(onComplete)));
        return;
    }
    CheckSceneOrLoadAsset(scenePath);
    OrviaHelper::StartRoutine(LoadAsync(
        name, additive ? Engine::LoadSceneMode::Additive : Engine::LoadSceneMode::Single, std::move(onComplete)));
}

bool SceneHelper::UnloadScene(const std::string& sceneName)
{
    // Read before unloading, since afterwards the scene can no longer be the active one.
    bool wasActive = Engine::SceneManager::GetActiveScene().GetName() == sceneName;
    bool ok = Engine::SceneManager::UnloadScene(sceneName);
    if (wasActive && ok)
    {
        int count = Engine::SceneManager::GetSceneCount();
        if (count > 0)
            Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneAt(count - 1));
        return true;
    }
    return ok;
}

void SceneHelper::UnloadSceneAsync(const std::string& sceneName, Engine::Action onComplete)
{
    // Noted now because the routine's own check comes after the unload.
    bool wasActive = Engine::SceneManager::GetActiveScene().GetName() == sceneName;
    OrviaHelper::StartRoutine(UnloadAsync(sceneName, wasActive, std::move(onComplete)));
}

} // namespace Orvia
