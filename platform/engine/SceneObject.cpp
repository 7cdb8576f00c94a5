/*
 * Builds scene objects, runs their components' life-cycle callbacks and tears them down. Each
 * object owns a component list whose first entry is its transform, and the transforms form the
 * hierarchy that activation, lookups and destruction walk. A component added to an active object
 * is awoken and enabled at once; on an inactive one that waits until UpdateActiveInHierarchy finds
 * the object active. Callbacks can change or destroy other objects and components, so the passes
 * that run them work on copied lists of Ref handles and test them again before use.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/Component.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/ScratchVector.h"
#include "platform/engine/Transform.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(SceneObject)

SceneObject::SceneObject(std::string name) { Object::SetName(std::move(name)); }

SceneObject* SceneObject::Create(std::string name, Transform* parent)
{
    return Create(std::move(name), Transform::StaticType(), parent);
}

SceneObject* SceneObject::CreateWithRectangle(std::string name, Transform* parent)
{
    return Create(std::move(name), RectangleTransform::StaticType(), parent);
}

SceneObject* SceneObject::Create(std::string name, const Type& transformType, Transform* parent)
{
    const Type* type = &transformType;
    if (!type->IsA(Transform::StaticType()) || !type->CanCreate())
    {
        Log::Error("'" + type->GetName() + "' is not a transform type; '" + name + "' gets a plain Transform");
        type = &Transform::StaticType();
    }
    auto* object = new SceneObject(std::move(name));
    object->m_Owned = true;
    auto* transform = static_cast<Transform*>(type->Create());
    transform->m_Owned = true;
    transform->m_SceneObject = object;
    // Set by hand, so the activation pass skips Awake for a transform.
    transform->m_Awoken = true;
    transform->m_Enabled = true;
    object->m_Transform = transform;
    object->m_Components.push_back(transform);

    Scene active = Scene::GetActive();
    object->m_Scene = active.GetHandle();
    // A new object starts as a root of the active scene even when a parent is given; SetParent
    // below then moves it.
    Scene::RootsOf(active.GetHandle())->push_back(transform);
    transform->OnParentRectangleChanged();
    if (parent)
        transform->SetParent(parent, false);
    return object;
}

RectangleTransform* SceneObject::GetRectangleTransform() const
{
    if (m_Transform && m_Transform->GetType().IsA(RectangleTransform::StaticType()))
        return static_cast<RectangleTransform*>(m_Transform);
    return nullptr;
}

Scene SceneObject::GetScene() const
{
    // Only the root's handle counts, so m_Scene of a child need not follow when its hierarchy
    // changes scene.
    const Transform* root = m_Transform->GetRoot();
    return Scene(root->GetSceneObject()->m_Scene);
}

void SceneObject::AwakeComponent(Component* c)
{
    // Set before the call, so that an activation change made inside Awake does not awake the
    // component a second time.
    c->m_Awoken = true;
    FrameLoop::Guard(c, "Awake", &Component::Awake);
}

void SceneObject::EnableComponent(Component* c)
{
    c->m_Enabled = true;
    FrameLoop::ComponentEnabled(c);
    FrameLoop::Guard(c, "OnEnable", &Component::OnEnable);
}

void SceneObject::DisableComponent(Component* c, bool stopRoutines)
{
    c->m_Enabled = false;
    FrameLoop::ComponentDisabled(c);
    // OnDisable may destroy the component. Routines are stopped after it, which also catches those
    // the callback started.
    Ref<Component> alive(c);
    FrameLoop::Guard(c, "OnDisable", &Component::OnDisable);
    if (stopRoutines && alive && c->m_RoutineCount > 0)
        RoutineScheduler::StopAll(c);
}

void SceneObject::SetActive(bool active)
{
    if (m_ActiveSelf == active || IsBeingDestroyed())
        return;
    // Stored even under an inactive parent, where it has no effect until the parent becomes
    // active.
    m_ActiveSelf = active;
    UpdateActiveInHierarchy();
}

void SceneObject::UpdateActiveInHierarchy()
{
    Transform* parent = m_Transform->GetParent();
    // An object with its own flag on under an inactive parent gives false. When the result equals
    // the stored state the whole subtree is skipped, because the states below depend only on this
    // one and on their own flags.
    bool now = m_ActiveSelf && (!parent || parent->GetSceneObject()->m_ActiveInHierarchy);
    if (now == m_ActiveInHierarchy)
        return;
    m_ActiveInHierarchy = now;
    Ref<SceneObject> self(this);

    // Callbacks may add, remove or destroy anything: walk handles, and stop as soon as the
    // state this pass is applying no longer holds.
    ScratchVector<Ref<Component>> components;
    components->assign(m_Components.begin(), m_Components.end());
    for (auto& ref : *components)
    {
        Component* c = ref.Get();
        if (!c || !self || m_ActiveInHierarchy != now || c->IsBeingDestroyed())
            continue;
        if (now)
        {
            if (!c->m_Awoken)
                AwakeComponent(c);
            // Awake may have destroyed or disabled the component, enabled it already, or
            // deactivated the object, so each of these is tested again.
            if (ref && c->m_EnabledSelf && !c->m_Enabled && self && m_ActiveInHierarchy)
                EnableComponent(c);
        }
        else if (c->m_Enabled)
        {
            DisableComponent(c, true);
        }
        else if (c->m_RoutineCount > 0)
        {
            // Starting a routine does not require an enabled component, so a disabled one can have
            // routines to stop as well.
            RoutineScheduler::StopAll(c);
        }
    }
    if (!self)
        return;
    ScratchVector<Ref<SceneObject>> children;
    for (Transform* t : m_Transform->GetChildren())
        children->emplace_back(t->GetSceneObject());
    for (auto& child : *children)
        if (child && self && m_ActiveInHierarchy == now)
            child->UpdateActiveInHierarchy();
}

Component* SceneObject::AddComponent(const Type& type)
{
    if (!type.IsA(Component::StaticType()) || !type.CanCreate())
    {
        Log::Error("Cannot add '" + type.GetName() + "' to '" + GetName() + "': not a component type that can be made");
        return nullptr;
    }
    if (IsBeingDestroyed())
    {
        Log::Error("Cannot add '" + type.GetName() + "' to '" + GetName() + "' while it is being destroyed");
        return nullptr;
    }
    // An object has one transform, so adding a transform type swaps the present one. Asking for
    // the exact type it already has returns it unchanged.
    if (type.IsA(Transform::StaticType()))
    {
        if (&m_Transform->GetType() == &type)
            return m_Transform;
        auto* replacement = static_cast<Transform*>(type.Create());
        replacement->m_Owned = true;
        ReplaceTransform(replacement);
        return replacement;
    }
    return Attach(static_cast<Component*>(type.Create()));
}

Component* SceneObject::AddComponent(std::string_view typeName)
{
    const Type* type = Type::Find(typeName);
    if (!type)
    {
        Log::Error("Cannot add '" + std::string(typeName) + "' to '" + GetName() + "': no such component type");
        return nullptr;
    }
    return AddComponent(*type);
}

// Takes ownership of c, and deletes it if the object is being destroyed. The result is also null
// when Awake or OnEnable destroyed the component, so callers cannot assume that what they added
// still exists.
Component* SceneObject::Attach(Component* c)
{
    if (IsBeingDestroyed())
    {
        Log::Error("Cannot add '" + c->GetType().GetName() + "' to '" + GetName() + "' while it is being destroyed");
        delete c;
        return nullptr;
    }
    c->m_Owned = true;
    c->m_SceneObject = this;
    // Listed before Awake, so lookups made in that callback already find it.
    m_Components.push_back(c);
    Ref<Component> ref(c);
    if (m_ActiveInHierarchy)
    {
        AwakeComponent(c);
        if (ref && c->m_EnabledSelf && !c->m_Enabled && m_ActiveInHierarchy && !c->IsBeingDestroyed())
            EnableComponent(c);
    }
    return ref.Get();
}

void SceneObject::ReplaceTransform(Transform* replacement)
{
    Transform* old = m_Transform;
    replacement->m_SceneObject = this;
    replacement->m_Awoken = true;
    replacement->m_Enabled = true;
    replacement->CopyFrom(*old);
    // Create puts the transform first in the list, and the swap keeps it there.
    m_Components[0] = replacement;
    m_Transform = replacement;
    // The old transform goes quietly: it had no callbacks and its place is taken.
    Detail::ObjectSlots::Release(GetObjectId(old).slot, old);
    old->m_Children.clear();
    old->m_Parent = nullptr;
    delete old;
    replacement->OnLocalPositionSet();
    replacement->OnParentRectangleChanged();
}

void SceneObject::RemoveComponent(Component* c) { std::erase(m_Components, c); }

// Derived types match too, and the first match in list order wins: asking for Component itself
// gives the transform.
Component* SceneObject::GetComponent(const Type& type) const
{
    for (Component* c : m_Components)
        if (c->GetType().IsA(type))
            return c;
    return nullptr;
}

// Visits an object's own components before its children. The component loop walks the live list,
// so f must not add or remove components.
void SceneObject::ForEachInChildren(const Type& type, bool includeInactive,
                                    const std::function<void(Component*)>& f) const
{
    // An inactive object makes everything below it inactive, so the whole branch can be left out.
    if (!includeInactive && !m_ActiveInHierarchy)
        return;
    for (Component* c : m_Components)
        if (c->GetType().IsA(type))
            f(c);
    for (Transform* t : m_Transform->GetChildren())
        t->GetSceneObject()->ForEachInChildren(type, includeInactive, f);
}

Component* SceneObject::GetComponentInChildren(const Type& type, bool includeInactive) const
{
    if (!includeInactive && !m_ActiveInHierarchy)
        return nullptr;
    if (Component* c = GetComponent(type))
        return c;
    for (Transform* t : m_Transform->GetChildren())
        if (Component* c = t->GetSceneObject()->GetComponentInChildren(type, includeInactive))
            return c;
    return nullptr;
}

void SceneObject::GetComponentsInChildren(const Type& type, std::vector<Component*>& out, bool includeInactive) const
{
    ForEachInChildren(type, includeInactive, [&](Component* c) { out.push_back(c); });
}

Component* SceneObject::GetComponentInParent(const Type& type, bool includeInactive) const
{
    for (const Transform* t = m_Transform; t; t = t->GetParent())
    {
        SceneObject* o = t->GetSceneObject();
        // Skips this object but keeps climbing: an inactive child can still find a component on an
        // active parent.
        if (!includeInactive && !o->m_ActiveInHierarchy)
            continue;
        if (Component* c = o->GetComponent(type))
            return c;
    }
    return nullptr;
}

namespace
{
// Searches depth first, parent before child; an inactive object ends its branch.
SceneObject* FindActiveByName(Transform* t, std::string_view name)
{
    SceneObject* o = t->GetSceneObject();
    if (!o->IsActiveInHierarchy())
        return nullptr;
    if (o->GetName() == name)
        return o;
    for (Transform* c : t->GetChildren())
        if (SceneObject* found = FindActiveByName(c, name))
            return found;
    return nullptr;
}
} // namespace

// Without a slash the name matches an active object at any depth. With one, as in "House/Door",
// the first part must be the name of a root and the rest is resolved by that root's Find; the
// object found must be active. A leading slash is dropped, so "/Door" searches just like "Door".
// Ordinary scenes are searched first, the survivors' scene last.
SceneObject* SceneObject::Find(std::string_view path)
{
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;
    std::vector<Scene> scenes;
    for (int i = 0; i < Scene::GetCount(); ++i)
        scenes.push_back(Scene::GetAt(i));
    scenes.push_back(Scene::GetSurvivors());
    size_t slash = path.find('/');
    for (Scene s : scenes)
    {
        auto* roots = Scene::RootsOf(s.GetHandle());
        if (!roots)
            continue;
        for (Transform* root : *roots)
        {
            if (slash == std::string_view::npos)
            {
                if (SceneObject* found = FindActiveByName(root, path))
                    return found;
                continue;
            }
            if (root->GetSceneObject()->GetName() != path.substr(0, slash))
                continue;
            Transform* t = root->Find(path.substr(slash + 1));
            if (t && t->GetSceneObject()->IsActiveInHierarchy())
                return t->GetSceneObject();
        }
    }
    return nullptr;
}

// Offers the message to the awoken components of this object, disabled ones included, and does not
// stop at the first that takes it. Children are not asked.
bool SceneObject::SendMessage(std::string_view method, std::string_view argument)
{
    if (!m_ActiveInHierarchy || IsBeingDestroyed())
        return false;
    Ref<SceneObject> self(this);
    bool handled = false;
    std::vector<Ref<Component>> components(m_Components.begin(), m_Components.end());
    for (auto& ref : components)
    {
        Component* c = ref.Get();
        if (!c || !self || !c->m_Awoken || c->IsBeingDestroyed())
            continue;
        bool returned = false;
        FrameLoop::GuardCall(c, "ReceiveMessage", [&] {
            handled |= c->ReceiveMessage(method, argument);
            returned = true;
        });
        handled |= !returned; // a receiver that threw was still the receiver (the error is logged)
    }
    return handled;
}

// Works in a fixed order: children, then disabling the components, then their OnDestroy, and only
// then detaching and freeing. This function frees no component of its own before the callbacks are
// over, so an OnDestroy can still use the object's other components.
void SceneObject::DestroyNow()
{
    Ref<SceneObject> self(this);
    // Children first, each completely, in their order.
    std::vector<Ref<SceneObject>> children;
    for (Transform* t : m_Transform->GetChildren())
        children.emplace_back(t->GetSceneObject());
    for (auto& child : children)
        Object::DestroyImmediate(child.Get());

    std::vector<Ref<Component>> components(m_Components.begin(), m_Components.end());
    for (auto& ref : components)
    {
        Component* c = ref.Get();
        if (c && c->m_Enabled)
            DisableComponent(c, true);
        else if (c && c->m_RoutineCount > 0)
            RoutineScheduler::StopAll(c);
    }
    for (auto& ref : components)
    {
        Component* c = ref.Get();
        // Components that never awoke, because the object was never active, get no OnDestroy.
        if (c && c->m_Awoken && !c->IsBeingDestroyed())
        {
            c->m_BeingDestroyed = true;
            FrameLoop::Guard(c, "OnDestroy", &Component::OnDestroy);
            if (c->m_RoutineCount > 0)
                RoutineScheduler::StopAll(c); // started again from OnDisable or OnDestroy
        }
    }

    // Children that callbacks attached meanwhile go too (SetParent refuses this object, but a
    // child could have been created with it as parent before the flag was set).
    while (!m_Transform->GetChildren().empty())
        Object::DestroyImmediate(m_Transform->GetChildren().back()->GetSceneObject());

    m_Transform->Detach();
    std::vector<Component*> owned;
    // The list is emptied first, so that nothing run while freeing finds half-freed components
    // through this object.
    owned.swap(m_Components);
    for (Component* c : owned)
    {
        FrameLoop::ComponentRemoved(c);
        c->m_BeingDestroyed = true;
        c->m_SceneObject = nullptr;
        Detail::ObjectSlots::Release(GetObjectId(c).slot, c);
        Free(c);
    }
    m_Transform = nullptr;
}

} // namespace Engine
