#pragma once
// An object in a scene: a name, an active flag, a layer, a transform (always its first
// component) and its other components. Roots belong to a scene (Scene.h); children to their
// root's scene.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine
{

class Component;
class Transform;
class RectangleTransform;
struct TemplateNode;
struct CopyOrigin;

class SceneObject : public Object
{
    ENGINE_TYPE(SceneObject, Object, "SceneObject")

public:
    // A new active object under `parent` (or a root of the active scene) with a plain Transform,
    // or with a RectangleTransform when `transformType` is that type.
    static SceneObject* Create(std::string name = "Object", Transform* parent = nullptr);
    static SceneObject* Create(std::string name, const Type& transformType, Transform* parent = nullptr);
    static SceneObject* CreateWithRectangle(std::string name, Transform* parent = nullptr);

    Transform* GetTransform() const { return m_Transform; }
    // The transform as a rectangle transform, or null for a plain transform.
    RectangleTransform* GetRectangleTransform() const;

    bool IsActiveSelf() const { return m_ActiveSelf; }
    bool IsActiveInHierarchy() const { return m_ActiveInHierarchy; }
    // Runs enable / disable callbacks for the components whose state changes; deactivating
    // stops their routines.
    void SetActive(bool active);

    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    Scene GetScene() const;

    // Adds a component (awake and enabled at once if the object is active; Start in the next
    // frame's start stage). Adding a Transform type to an object replaces its transform with
    // that type, keeping parent, children, sibling place and local position, rotation and scale.
    // Null (logged) on an object that is being destroyed.
    template <class T, class... A> T* AddComponent(A&&... args)
    {
        if constexpr (sizeof...(A) == 0)
            return static_cast<T*>(AddComponent(T::StaticType()));
        else
            return static_cast<T*>(Attach(new T(std::forward<A>(args)...)));
    }
    Component* AddComponent(const Type& type);
    // By registered type name; null (logged) for an unknown or non-component type.
    Component* AddComponent(std::string_view typeName);

    // First component that is a T (or derives from it), transform included.
    template <class T> T* GetComponent() const { return static_cast<T*>(GetComponent(T::StaticType())); }
    Component* GetComponent(const Type& type) const;
    template <class T> void GetComponents(std::vector<T*>& out) const
    {
        for (Component* c : m_Components)
            if (c->GetType().IsA(T::StaticType()))
                out.push_back(static_cast<T*>(c));
    }
    const std::vector<Component*>& GetComponents() const { return m_Components; }

    // Self first, then children depth-first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    Component* GetComponentInChildren(const Type& type, bool includeInactive = false) const;
    // Appends to `out` (which is not cleared) in the same order.
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        ForEachInChildren(T::StaticType(), includeInactive, [&](Component* c) { out.push_back(static_cast<T*>(c)); });
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    void GetComponentsInChildren(const Type& type, std::vector<Component*>& out, bool includeInactive = false) const;
    // Self first, then each parent up to the root.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const
    {
        return static_cast<T*>(GetComponentInParent(T::StaticType(), includeInactive));
    }
    Component* GetComponentInParent(const Type& type, bool includeInactive = false) const;

    // An active object by name ("Boot") or by path from a root ("Boot/Canvas/Label"); null if none.
    static SceneObject* Find(std::string_view path);

    // Offers `method` with its argument to every awake component of this active object, in order
    // (each call guarded); true if one of them handled it. Messages from other threads go through
    // FrameLoop::PostMessage.
    bool SendMessage(std::string_view method, std::string_view argument);

protected:
    SceneObject(std::string name);
    void DestroyNow() override;

private:
    friend class Object;
    friend class Component;
    friend class Transform;
    friend class RectangleTransform;
    friend class FrameLoop;
    friend class Scene;
    friend class ObjectTemplate;

    Component* Attach(Component* component);
    void ReplaceTransform(Transform* replacement);
    void RemoveComponent(Component* component);
    void ForEachInChildren(const Type& type, bool includeInactive, const std::function<void(Component*)>& f) const;
    // Recomputes active-in-hierarchy below this object after a change of its own flag or parent.
    void UpdateActiveInHierarchy();
    static void AwakeComponent(Component* component);
    static void EnableComponent(Component* component);
    // stopRoutines: the object went inactive (a component merely disabled keeps its routines).
    static void DisableComponent(Component* component, bool stopRoutines);

    Transform* m_Transform = nullptr;
    std::vector<Component*> m_Components;
    int m_Layer = 0;
    int m_Scene = 0; // roots only; children ask their root
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    // The template node this object was built from (it keeps its template's nodes alive), so a
    // copy of the live object can apply the authored fields again. Empty for objects made in code.
    std::shared_ptr<const TemplateNode> m_Origin;
    const std::string* m_OriginFile = nullptr;
    // Built as the root of a template or scene: "@PATH" references of its objects start here.
    bool m_OriginRoot = false;
    // Set on the root of a copy of a part of a template's instance: where references of the
    // copied objects resolve (ObjectTemplate.cpp).
    std::shared_ptr<const CopyOrigin> m_CopyOrigin;
};

template <class T> T* Component::GetComponent() const
{
    return m_SceneObject ? m_SceneObject->GetComponent<T>() : nullptr;
}

} // namespace Engine
