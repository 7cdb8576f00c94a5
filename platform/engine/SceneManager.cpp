/*
 * Turns a scene name into live objects: the text is looked up in bundles and then below the
 * Resources root, parsed, and built into a fresh scene, after which a single load removes the
 * other scenes. The asynchronous calls only queue a request; a frame hook later runs the same
 * synchronous functions and completes the operation. One shared state holds the handle-to-path
 * map, which loads fill and unloads erase, together with the queue.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace Engine
{

namespace
{
namespace fs = std::filesystem;

struct Pending
{
    std::shared_ptr<AsyncOperation> op;
    std::string name;
    LoadSceneMode mode;
    // When set, Step ignores the mode and unloads by name.
    bool unload;
};

struct SceneManagerState
{
    std::map<int, std::string> paths; // scene handle -> asset path
    std::vector<Pending> pending;
    int hook = -1;
};

SceneManagerState& S()
{
    static SceneManagerState s_State;
    return s_State;
}

std::string NameOf(const std::string& path)
{
    fs::path p(path);
    return p.has_extension() ? p.stem().string() : p.filename().string();
}

// Finds the scene's text: bundles first, then Resources/**/NAME.scene.
bool Source(const std::string& nameOrPath, std::string& path, std::string& text, std::string& error)
{
    // A bundle that lists the scene decides the outcome: if reading from it fails, the Resources
    // folder is not tried.
    if (AssetBundle* b = AssetBundle::FindScene(nameOrPath, &path))
        return b->ReadScene(path, text, error);
    if (nameOrPath.find("..") != std::string::npos)
        return false;
    // Just the file name counts below Resources: "Scenes/Story.scene" and "Story" both look for
    // "Story.scene" in any subfolder.
    std::string wanted = NameOf(nameOrPath) + ".scene";
    std::error_code ec;
    fs::path root(Resources::GetRoot());
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().filename() == wanted)
            found.push_back(it->path());
    if (found.empty())
        return false;
    // Directory iteration has no defined order, so sorting makes the choice among equal file names
    // repeatable.
    std::sort(found.begin(), found.end());
    std::ifstream in(found[0], std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // Catches a file that could not be opened. An empty file sets the fail bit on the output
    // stream instead, so it passes as empty text.
    if (!in)
    {
        error = found[0].string() + ": cannot read the scene file";
        return false;
    }
    text = s.str();
    path = found[0].lexically_relative(root).generic_string();
    return true;
}

void EnsureDriver();

void Step()
{
    // The queue is emptied before anything runs, because scene callbacks may queue more work; that
    // lands in the fresh list and waits for a later step.
    auto pending = std::move(S().pending);
    S().pending.clear();
    for (auto& p : pending)
    {
        if (p.unload)
            SceneManager::UnloadScene(p.name);
        else
            SceneManager::LoadScene(p.name, p.mode);
        // Completion means the request was processed, not that it succeeded: the results of both
        // calls above are dropped.
        p.op->Complete();
    }
}

void EnsureDriver()
{
    // Dropping the earlier registration first keeps repeated requests from running Step several
    // times a frame.
    FrameLoop::RemoveHook(S().hook);
    S().hook = FrameLoop::AddHook(FrameStage::Update, "SceneManager", &Step, -90);
}

} // namespace

Scene SceneManager::CreateScene(const std::string& name) { return Scene::Create(name); }

std::string SceneManager::GetScenePath(Scene scene)
{
    auto it = S().paths.find(scene.GetHandle());
    // The validity test matters because Scene::Remove can be called directly, which leaves the
    // path entry behind.
    return it == S().paths.end() || !scene.IsValid() ? std::string() : it->second;
}

Scene SceneManager::GetSceneByPath(const std::string& path)
{
    for (int i = GetSceneCount() - 1; i >= 0; --i)
        if (Scene s = GetSceneAt(i); GetScenePath(s) == path)
            return s;
    return Scene();
}

bool SceneManager::CanLoad(const std::string& nameOrPath)
{
    // Finds and reads the text but does not parse it, so a malformed scene still counts as
    // loadable.
    std::string path, text, error;
    return Source(nameOrPath, path, text, error);
}

Scene SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode)
{
    std::string path, text, error;
    if (!Source(nameOrPath, path, text, error))
    {
        Log::Error("SceneManager: cannot load the scene '" + nameOrPath + "'" + (error.empty() ? "" : ": " + error));
        return Scene();
    }
    // Finding and parsing come before any scene is created, so a failure in either leaves the
    // current scenes untouched.
    std::vector<TemplateNode> roots;
    if (!ObjectTemplate::ParseText(text, path, roots, error))
    {
        Log::Error("SceneManager: " + error);
        return Scene();
    }
    Scene previous = Scene::GetActive();
    Scene scene = Scene::Create(NameOf(path));
    S().paths[scene.GetHandle()] = path;
    // New roots go to the active scene, so this must precede BuildRoots. It also lets a single
    // load remove the previous scene, since the active one cannot be removed.
    Scene::SetActive(scene);
    ObjectTemplate::BuildRoots(roots, path);
    if (mode == LoadSceneMode::Single)
    {
        // Collected first because removal shifts the indices used by GetSceneAt.
        std::vector<Scene> others;
        for (int i = 0; i < GetSceneCount(); ++i)
            if (Scene s = GetSceneAt(i); s != scene)
                others.push_back(s);
        for (Scene s : others)
        {
            Scene::Remove(s);
            S().paths.erase(s.GetHandle());
            sceneUnloaded.Invoke(s);
        }
    }
    else if (previous.IsValid())
    {
        Scene::SetActive(previous);
    }
    sceneLoaded.Invoke(scene, mode);
    return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath, LoadSceneMode mode)
{
    if (!CanLoad(nameOrPath))
    {
        Log::Error("SceneManager: cannot load the scene '" + nameOrPath + "'");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back({op, nameOrPath, mode, false});
    EnsureDriver();
    return op;
}

bool SceneManager::UnloadScene(Scene scene)
{
    if (!scene.IsValid() || scene == Scene::GetSurvivors() || GetSceneCount() <= 1)
        return false;
    if (scene == Scene::GetActive())
    {
        // Another scene takes over first: the engine never has no active scene.
        for (int i = GetSceneCount() - 1; i >= 0; --i)
            if (Scene s = GetSceneAt(i); s != scene)
            {
                // The newest other scene is chosen: with A, B and C loaded and C active, B takes
                // over.
                Scene::SetActive(s);
                break;
            }
    }
    if (!Scene::Remove(scene))
        return false;
    S().paths.erase(scene.GetHandle());
    sceneUnloaded.Invoke(scene);
    return true;
}

bool SceneManager::UnloadScene(const std::string& name)
{
    Scene s = Scene::FindByName(name);
    if (!s.IsValid())
        s = GetSceneByPath(name);
    return UnloadScene(s);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name)
{
    Scene s = Scene::FindByName(name);
    if (!s.IsValid() || GetSceneCount() <= 1)
        return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    // The name is looked up again when the step runs, and the mode is only a filler here.
    S().pending.push_back({op, name, LoadSceneMode::Single, true});
    EnsureDriver();
    return op;
}

void SceneManager::Reset()
{
    S().paths.clear();
    // Dropped operations are never completed. The hook id stays, so the next EnsureDriver can
    // still remove that registration.
    S().pending.clear();
}

} // namespace Engine
