#pragma once
// Loading and unloading scenes by name. A scene comes from an open bundle (its scene entries,
// newest bundle first) or from the built-in scenes: files NAME.scene below the Resources/
// folder. Scene files use the template text form with any number of root objects. Single loads
// replace every other scene (survivors stay); additive loads add one. The engine keeps at least
// one scene: unloading the last one fails.

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Scene.h"

#include <memory>
#include <string>

namespace Engine
{

enum class LoadSceneMode
{
    Single = 0,
    Additive = 1,
};

class SceneManager
{
public:
    static Scene GetActiveScene() { return Scene::GetActive(); }
    static bool SetActiveScene(Scene scene) { return Scene::SetActive(scene); }
    static Scene CreateScene(const std::string& name);
    static int GetSceneCount() { return Scene::GetCount(); }
    static Scene GetSceneAt(int index) { return Scene::GetAt(index); }
    static Scene GetSceneByName(const std::string& name) { return Scene::FindByName(name); }
    // The asset path a scene was loaded from ("Scenes/Story.scene"), or "" for made scenes.
    static std::string GetScenePath(Scene scene);
    // The newest loaded scene whose path is `path`; invalid if none.
    static Scene GetSceneByPath(const std::string& path);
    // Whether LoadScene could find it now.
    static bool CanLoad(const std::string& nameOrPath);

    // Invalid scene (logged) when it cannot be found or read.
    static Scene LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (logged) when the scene cannot be found; otherwise it loads in a later frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrPath,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static bool UnloadScene(Scene scene);
    static bool UnloadScene(const std::string& name);
    // Null when there is no such scene or it is the last one.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static inline Event<Scene, LoadSceneMode> sceneLoaded;
    static inline Event<Scene> sceneUnloaded;

    // Forgets scene paths and pending operations (fresh engine).
    static void Reset();
};

} // namespace Engine
