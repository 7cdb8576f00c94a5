/*
 * Holds the object hierarchy and the local position, rotation and scale of each node, and derives
 * world values from them. Setters store local values, mark the node and its descendants dirty and
 * then notify; the world matrix is rebuilt on the next read, parents first. A node sits either in
 * its parent's child list or in its scene's root list, and Siblings picks the one that applies.
 * Hierarchy changes finish their links before any callback runs, because callbacks may move or
 * destroy objects. Change listeners are shared by all transforms, while component callbacks go to
 * one object's components.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScratchVector.h"

#include <algorithm>
#include <exception>

namespace Engine
{

ENGINE_REGISTER_TYPE(Transform)

namespace
{
struct ListenerEntry
{
    int id;
    Transform::ChangeListener listener;
};
std::vector<ListenerEntry> s_Listeners;
// Ids count up from 1 and are not handed out again, so removing the same id twice does nothing the
// second time.
int s_NextListenerId = 1;
// Lets Siblings return a reference when a scene has no root list. It must stay empty, since every
// such transform shares it.
std::vector<Transform*> s_NoSiblings;

// A zero divisor gives the dividend back, so a parent scale of 0 does not put infinity into a
// local scale.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : a; }
} // namespace

Transform::Transform()
{
    SetReceivesFrameCalls(false);
    m_Started = true; // nothing to start: keeps transforms out of the start stage
}

Transform::~Transform() = default;

int Transform::AddChangeListener(ChangeListener listener)
{
    int id = s_NextListenerId++;
    s_Listeners.push_back({id, std::move(listener)});
    return id;
}

void Transform::RemoveChangeListener(int id)
{
    std::erase_if(s_Listeners, [id](const ListenerEntry& e) { return e.id == id; });
}

void Transform::NotifyChange(Change change)
{
    for (size_t i = 0; i < s_Listeners.size(); ++i)
    {
        // Caught per listener, so one that throws is logged and the others still hear of the
        // change.
        try
        {
            s_Listeners[i].listener(*this, change);
        }
        catch (const std::exception& e)
        {
            Log::Error(std::string("Exception in a transform change listener: ") + e.what());
        }
        catch (...)
        {
            Log::Error("Unknown exception in a transform change listener");
        }
    }
}

void Transform::NotifyComponents(void (Component::*callback)())
{
    SceneObject* object = GetSceneObject();
    if (!object || object->IsBeingDestroyed())
        return;
    // A callback may destroy the object; the Ref then turns false and ends the loop before its
    // component list is touched again.
    Ref<SceneObject> alive(object);
    // By index without a copy: these fire often during layout. A component removed by a
    // callback may cause the next one to be skipped for this notification.
    for (size_t i = 0; alive && i < object->m_Components.size(); ++i)
    {
        Component* c = object->m_Components[i];
        if (c->m_Enabled && !c->IsBeingDestroyed())
            FrameLoop::Guard(c, "a transform notification", callback);
    }
}

std::vector<Transform*>& Transform::Siblings() const
{
    // Chosen by the current m_Parent, so code that unlinks a transform has to call this before it
    // changes that field.
    if (m_Parent)
        return m_Parent->m_Children;
    auto* roots = Scene::RootsOf(GetSceneObject()->m_Scene);
    return roots ? *roots : s_NoSiblings;
}

void Transform::Detach()
{
    Transform* parent = m_Parent;
    // Erased while m_Parent still names the old parent. The transform is not put in a root list
    // afterwards, so it is in no list when this returns.
    std::erase(Siblings(), this);
    m_Parent = nullptr;
    if (parent && !parent->GetSceneObject()->IsBeingDestroyed())
    {
        parent->NotifyComponents(&Component::OnTransformChildrenChanged);
        parent->NotifyChange(Change::Children);
    }
}

Transform* Transform::GetRoot() const
{
    const Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_Children[index];
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* t = this;
    while (!path.empty() && t)
    {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" and "A/" work like "A/B" and "A".
        if (name.empty())
            continue;
        const Transform* next = nullptr;
        for (Transform* c : t->m_Children)
        {
            if (c->GetSceneObject()->GetName() == name)
            {
                // The first child of that name is final: if it has no child B, "A/B" gives null
                // even when a second A has one.
                next = c;
                break;
            }
        }
        t = next;
    }
    // A path with no names in it never leaves the start, and counts as not found.
    return t == this ? nullptr : const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    // The walk starts at the transform itself, so it counts as its own child. SetParent relies on
    // this to refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == ancestor)
            return true;
    return false;
}

// Works in a fixed order: check, read the world values, relink, restore the world values, then
// notify. A refused move changes nothing; a cycle or a dying parent is also logged.
void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    SceneObject* self = GetSceneObject();
    if (parent == m_Parent || !self || self->IsBeingDestroyed())
        return;
    if (parent)
    {
        if (parent->IsChildOf(this))
        {
            Log::Error("Cannot make '" + parent->GetName() + "' the parent of '" + GetName() +
                       "': it is inside that object's hierarchy");
            return;
        }
        if (!parent->GetSceneObject() || parent->GetSceneObject()->IsBeingDestroyed())
        {
            Log::Error("Cannot move '" + GetName() + "' under an object that is being destroyed");
            return;
        }
    }
    Vector3 worldPosition, worldScale;
    Quaternion worldRotation;
    // Read before relinking, because these values depend on the old parent chain.
    if (worldPositionStays)
    {
        worldPosition = GetPosition();
        worldRotation = GetRotation();
        worldScale = GetLossyScale();
    }
    // Taken from the root while the old links still stand, since this function writes m_Scene only
    // on objects that become roots.
    int scene = GetRoot()->GetSceneObject()->m_Scene;
    Ref<Transform> oldParent(m_Parent);
    std::erase(Siblings(), this);
    m_Parent = parent;
    if (parent)
    {
        parent->m_Children.push_back(this);
    }
    else
    {
        // If that scene no longer has a root list, the object joins the active scene instead.
        if (!Scene::RootsOf(scene))
            scene = Scene::GetActive().GetHandle();
        self->m_Scene = scene;
        Scene::RootsOf(scene)->push_back(this);
    }
    MarkDirty();
    if (worldPositionStays)
    {
        Quaternion parentRotation = parent ? parent->GetRotation() : Quaternion::Identity();
        Vector3 parentScale = parent ? parent->GetLossyScale() : Vector3::One();
        // Solves parent * local = world for the new parent. For scale this is a division per axis:
        // a world scale of 2 under a parent scale of 4 becomes 0.5.
        m_LocalRotation = Quaternion::Inverse(parentRotation) * worldRotation;
        m_LocalScale = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                        SafeDivide(worldScale.z, parentScale.z)};
        OnParentRectangleChanged();
        // Written after OnParentRectangleChanged, so the position that keeps the object in place
        // has the last word. The second MarkDirty drops any matrix cached since the first one,
        // when the local values were still the old ones.
        m_LocalPosition = parent ? parent->GetWorldToLocalMatrix().MultiplyPoint3x4(worldPosition) : worldPosition;
        MarkDirty();
        OnLocalPositionSet();
    }
    else
    {
        OnParentRectangleChanged();
    }

    // The activity update may end with this transform destroyed; the check below then leaves
    // before any member is used.
    Ref<Transform> alive(this);
    self->UpdateActiveInHierarchy();
    if (!alive)
        return;
    // The whole moved hierarchy hears of its new ancestry.
    ScratchVector<Ref<Transform>> subtree;
    // The list grows while it is walked, which gathers the hierarchy level by level without
    // recursion. It is complete before the first callback, and its Refs let transforms destroyed
    // on the way be skipped.
    subtree->emplace_back(this);
    for (size_t i = 0; i < subtree->size(); ++i)
        if (Transform* t = (*subtree)[i].Get())
            for (Transform* c : t->m_Children)
                subtree->emplace_back(c);
    for (auto& t : *subtree)
        if (t)
            t->NotifyComponents(&Component::OnTransformParentChanged);
    if (alive)
        NotifyChange(Change::Parent);
    if (Transform* old = oldParent.Get(); old && !old->GetSceneObject()->IsBeingDestroyed())
    {
        old->NotifyComponents(&Component::OnTransformChildrenChanged);
        old->NotifyChange(Change::Children);
    }
    if (parent && Ref<Transform>(parent))
    {
        parent->NotifyComponents(&Component::OnTransformChildrenChanged);
        parent->NotifyChange(Change::Children);
    }
}

int Transform::GetSiblingIndex() const
{
    auto& siblings = Siblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    auto& siblings = Siblings();
    int count = static_cast<int>(siblings.size());
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    int current = GetSiblingIndex();
    if (current == index)
        return;
    // The index is the final place, counted after removal: moving A to 2 in A, B, C, D gives B, C,
    // A, D.
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, this);
    NotifyChange(Change::SiblingOrder);
    if (m_Parent)
    {
        m_Parent->NotifyComponents(&Component::OnTransformChildrenChanged);
        m_Parent->NotifyChange(Change::Children);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size()) - 1); }

void Transform::MarkDirty()
{
    // A dirty node already has dirty descendants, because reading a child's matrix cleans its
    // ancestors first. Stopping here makes repeated changes between reads cheap.
    if (m_WorldDirty && m_HasChanged)
        return;
    m_WorldDirty = true;
    m_HasChanged = true;
    for (Transform* c : m_Children)
        c->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 position)
{
    m_LocalPosition = position;
    MarkDirty();
    OnLocalPositionSet();
    NotifyChange(Change::Geometry);
}

void Transform::SetLocalRotation(Quaternion rotation)
{
    // Normalised on entry, so the matrix and the composed world rotations start from a unit
    // quaternion.
    m_LocalRotation = rotation.Normalized();
    MarkDirty();
    NotifyChange(Change::Geometry);
}

void Transform::SetLocalScale(Vector3 scale)
{
    m_LocalScale = scale;
    MarkDirty();
    NotifyChange(Change::Geometry);
}

const Matrix4x4& Transform::GetLocalToWorldMatrix() const
{
    if (m_WorldDirty)
    {
        Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        // The recursion climbs only as far as the ancestors are dirty; a clean parent returns its
        // cached matrix.
        m_LocalToWorld = m_Parent ? m_Parent->GetLocalToWorldMatrix() * local : local;
        m_WorldDirty = false;
    }
    return m_LocalToWorld;
}

Matrix4x4 Transform::GetWorldToLocalMatrix() const { return GetLocalToWorldMatrix().Inverse(); }

Vector3 Transform::GetPosition() const { return GetLocalToWorldMatrix().GetPosition(); }

void Transform::SetPosition(Vector3 position)
{
    SetLocalPosition(m_Parent ? m_Parent->GetWorldToLocalMatrix().MultiplyPoint3x4(position) : position);
}

Quaternion Transform::GetRotation() const
{
    // Composed from the rotations and not taken out of the matrix, so scales in the chain do not
    // affect it.
    return m_Parent ? (m_Parent->GetRotation() * m_LocalRotation).Normalized() : m_LocalRotation;
}

void Transform::SetRotation(Quaternion rotation)
{
    SetLocalRotation(m_Parent ? Quaternion::Inverse(m_Parent->GetRotation()) * rotation : rotation);
}

Vector3 Transform::GetLossyScale() const { return GetLocalToWorldMatrix().GetLossyScale(); }

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation)
{
    // Both calls convert through the parent alone, so neither undoes the other; each sends its own
    // Geometry notification.
    SetRotation(rotation);
    SetPosition(position);
}

// Takes over the other transform's place in the hierarchy. The children now point here and the
// sibling list keeps its order, but `other` still holds its old parent and child list. No
// notification is sent.
void Transform::CopyFrom(Transform& other)
{
    m_LocalPosition = other.m_LocalPosition;
    m_LocalRotation = other.m_LocalRotation;
    m_LocalScale = other.m_LocalScale;
    m_Parent = other.m_Parent;
    m_Children = other.m_Children;
    for (Transform* c : m_Children)
        c->m_Parent = this;
    auto& siblings = other.Siblings();
    std::replace(siblings.begin(), siblings.end(), &other, this);
    MarkDirty();
}

void Transform::DestroyNow() { Component::DestroyNow(); }

} // namespace Engine
