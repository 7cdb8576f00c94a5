/*
 * Keeps the table of scenes and the root transforms listed in each. A Scene value holds just an
 * integer handle that is looked up on each use, so a handle to a removed scene reads as invalid
 * and does not dangle. The first entry is the survivors' scene, which cannot be activated or
 * removed and is left out of counts, indices and name searches. The active scene cannot be removed
 * either, so there is one at all times.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <memory>

namespace Engine
{

namespace
{
struct SceneData
{
    int handle;
    std::string name;
    // Plain pointers that own nothing: dropping a SceneData does not destroy the objects in it.
    std::vector<Transform*> roots;
};

constexpr int s_SurvivorsHandle = 1;

struct SceneTable
{
    // Held by unique_ptr so that a SceneData keeps its address when the vector grows, which
    // RootsOf and DestroyRootObjects depend on.
    std::vector<std::unique_ptr<SceneData>> scenes; // [0] is the survivors' scene
    int next = 2;
    int active = 0;

    SceneTable() { ResetScenes(); }
    void ResetScenes()
    {
        scenes.clear();
        scenes.push_back(std::make_unique<SceneData>(SceneData{s_SurvivorsHandle, "Survivors", {}}));
        // next is not rewound, so old handles are not reused: the first "Main" gets 2, and after
        // an immediate reset the new one gets 3 while 2 becomes invalid.
        active = next++;
        scenes.push_back(std::make_unique<SceneData>(SceneData{active, "Main", {}}));
    }
    SceneData* Find(int handle)
    {
        for (auto& s : scenes)
            if (s->handle == handle)
                return s.get();
        return nullptr;
    }
};

SceneTable& Table()
{
    static SceneTable s_Table;
    return s_Table;
}

const std::string s_NoName;
} // namespace

// The pointer holds only until the scene is removed or the table is reset; null for an unknown
// handle.
std::vector<Transform*>* Scene::RootsOf(int handle)
{
    SceneData* s = Table().Find(handle);
    return s ? &s->roots : nullptr;
}

bool Scene::IsValid() const { return Table().Find(m_Handle) != nullptr; }

const std::string& Scene::GetName() const
{
    SceneData* s = Table().Find(m_Handle);
    return s ? s->name : s_NoName;
}

// Appends to out without clearing it, so the roots of several scenes can be gathered in one list.
void Scene::GetRootObjects(std::vector<SceneObject*>& out) const
{
    if (SceneData* s = Table().Find(m_Handle))
        for (Transform* t : s->roots)
            out.push_back(t->GetSceneObject());
}

std::vector<SceneObject*> Scene::GetRootObjects() const
{
    std::vector<SceneObject*> out;
    GetRootObjects(out);
    return out;
}

int Scene::GetRootCount() const
{
    SceneData* s = Table().Find(m_Handle);
    return s ? static_cast<int>(s->roots.size()) : 0;
}

void Scene::DestroyRootObjects() const
{
    SceneData* s = Table().Find(m_Handle);
    if (!s)
        return;
    // Destroy callbacks may create or destroy other roots: go by handles, then sweep again.
    for (int pass = 0; pass < 8 && !s->roots.empty(); ++pass)
    {
        // The snapshot uses Ref because destroying one root may destroy another; that one then
        // reads as null and not as a dangling pointer.
        std::vector<Ref<SceneObject>> roots;
        for (Transform* t : s->roots)
            roots.emplace_back(t->GetSceneObject());
        for (auto& r : roots)
            Object::DestroyImmediate(r.Get());
        // A callback may have removed this very scene, so the pointer is looked up again before
        // the next pass. The limit of eight passes stops callbacks that keep creating roots from
        // looping forever; roots made after that remain.
        s = Table().Find(m_Handle);
        if (!s)
            return;
    }
}

Scene Scene::Create(std::string name)
{
    SceneTable& t = Table();
    int handle = t.next++;
    t.scenes.push_back(std::make_unique<SceneData>(SceneData{handle, std::move(name), {}}));
    return Scene(handle);
}

Scene Scene::GetActive() { return Scene(Table().active); }

bool Scene::SetActive(Scene scene)
{
    if (scene.m_Handle == s_SurvivorsHandle || !scene.IsValid())
        return false;
    Table().active = scene.m_Handle;
    return true;
}

Scene Scene::GetSurvivors() { return Scene(s_SurvivorsHandle); }

bool Scene::Remove(Scene scene)
{
    SceneTable& t = Table();
    if (scene.m_Handle == s_SurvivorsHandle || scene.m_Handle == t.active || !scene.IsValid())
        return false;
    scene.DestroyRootObjects();
    auto& v = t.scenes;
    // Searched again by handle, since callbacks run above may have added or removed scenes.
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& s) { return s->handle == scene.m_Handle; }), v.end());
    return true;
}

int Scene::GetCount() { return static_cast<int>(Table().scenes.size()) - 1; }

Scene Scene::GetAt(int index)
{
    auto& v = Table().scenes;
    // Index 0 is entry 1. With three entries GetCount is 2, so 0 and 1 are valid and 2 gives an
    // invalid Scene.
    if (index < 0 || index + 1 >= static_cast<int>(v.size()))
        return Scene();
    return Scene(v[index + 1]->handle);
}

Scene Scene::FindByName(const std::string& name)
{
    auto& v = Table().scenes;
    // The last one wins: a scene loaded twice is found by its newest copy.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->handle != s_SurvivorsHandle && (*it)->name == name)
            return Scene((*it)->handle);
    return Scene();
}

void Scene::Reset()
{
    SceneTable& t = Table();
    for (auto& s : t.scenes)
        Scene(s->handle).DestroyRootObjects();
    // Objects are destroyed before this, as the table only drops its pointers to them.
    t.ResetScenes();
}

} // namespace Engine
