#pragma once
// A minimal scene notion: every root object belongs to one scene. There is always an active
// scene (new roots go there) and the survivors' scene, which holds the roots marked to survive
// scene changes. The scene manager builds loading and unloading on top of this.

#include <string>
#include <vector>

namespace Engine
{

class SceneObject;

class Scene
{
public:
    Scene() = default;

    bool IsValid() const;
    int GetHandle() const { return m_Handle; }
    const std::string& GetName() const;
    // Root objects in their order (sibling order of roots).
    void GetRootObjects(std::vector<SceneObject*>& out) const;
    std::vector<SceneObject*> GetRootObjects() const;
    int GetRootCount() const;
    // Destroys (immediately) every root object of this scene and their hierarchies. Survivors
    // are never in an ordinary scene, so they stay.
    void DestroyRootObjects() const;
    bool operator==(const Scene&) const = default;

    // A new, empty scene (not active).
    static Scene Create(std::string name);
    static Scene GetActive();
    // Fails (false) for an invalid scene or the survivors' scene.
    static bool SetActive(Scene scene);
    // The scene of roots marked to survive scene changes.
    static Scene GetSurvivors();
    // Destroys its root objects and forgets the scene; the active scene and the survivors' scene
    // cannot be removed (false).
    static bool Remove(Scene scene);
    // Ordinary scenes in creation order (the survivors' scene excluded).
    static int GetCount();
    static Scene GetAt(int index);
    static Scene FindByName(const std::string& name);
    // Back to one empty active scene named "Main" (fresh engine).
    static void Reset();

private:
    friend class SceneObject;
    friend class Transform;
    friend class Object;
    friend class FrameLoop;
    explicit Scene(int handle) : m_Handle(handle) {}
    // The roots of a scene by handle, or null for an unknown handle.
    static std::vector<class Transform*>* RootsOf(int handle);
    int m_Handle = 0;
};

} // namespace Engine
