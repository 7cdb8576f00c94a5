#pragma once
// Loads and unloads scenes by path, loading the scene's bundle first and making a newly loaded
// scene the active one before reporting completion. Script name "Orvia.SceneHelper". A scene's
// name is its file name without folders and extension ("Scenes/Story.scene" is "Story").

#include "platform/engine/Delegate.h"
#include "platform/engine/Scene.h"

#include <string>

namespace Orvia
{

class SceneHelper
{
public:
    static Engine::Scene GetActiveScene();
    static Engine::Scene CreateScene(const std::string& sceneName);
    // Throws AssetBundleNotFound when the scene's bundle file is not stored (nothing loads).
    static void LoadScene(const std::string& scenePath, bool additive = false, Engine::Action onComplete = {});
    // A scene that cannot be found is logged and not activated; onComplete does not run.
    static void LoadSceneAsync(const std::string& scenePath, bool additive = false, Engine::Action onComplete = {});
    static bool IsSceneLoaded(const std::string& sceneName);
    static bool UnloadScene(const std::string& sceneName);
    // onComplete runs also when there was nothing to unload.
    static void UnloadSceneAsync(const std::string& sceneName, Engine::Action onComplete = {});

    static std::string GetSceneName(const std::string& scenePath);
    // Adds ".scene" when missing and references the scene's bundle.
    static void CheckSceneOrLoadAsset(std::string scenePath);
};

} // namespace Orvia
