#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy. Local values
// are relative to the parent; world values are computed through the parents (and cached until
// something above changes).

#include "platform/engine/Component.h"
#include "platform/engine/Matrix4x4.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Engine
{

class Transform : public Component
{
    ENGINE_TYPE(Transform, Component, "Transform")

public:
    Transform();
    ~Transform() override;

    // Hierarchy.
    Transform* GetParent() const { return m_Parent; }
    // worldPositionStays keeps the world position, rotation and (as far as possible) scale;
    // otherwise the local values are kept. A parent inside this hierarchy, a destroyed parent or
    // a parent in the middle of being destroyed is refused (logged). Null makes it a root of
    // its current scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetRoot() const;
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    // Null when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& GetChildren() const { return m_Children; }
    // A descendant by path of child names ("Panel/Title"); the first child with a name wins.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const; // true for itself too

    // Place among its siblings (roots: among the roots of its scene).
    int GetSiblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Local values.
    Vector3 GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 position);
    Quaternion GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 GetLocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 scale);

    // World values.
    Vector3 GetPosition() const;
    void SetPosition(Vector3 position);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The world scale as the column lengths of the world matrix (exact without skew).
    Vector3 GetLossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    const Matrix4x4& GetLocalToWorldMatrix() const;
    Matrix4x4 GetWorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return GetLocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return GetWorldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return GetRotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(GetRotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return GetLocalToWorldMatrix().MultiplyVector(v); }

    void Translate(Vector3 delta) { SetLocalPosition(m_LocalPosition + delta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(m_LocalRotation * Quaternion::Euler(eulerDegrees)); }

    // Set by any change of this transform or above it; whoever reads it clears it.
    bool HasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }

    // Engine-wide listeners of hierarchy and geometry changes (the canvas marks its layout and
    // graphics dirty through these). Listeners must not add or remove listeners while called.
    enum class Change
    {
        Parent,       // the transform got a new parent (or became a root)
        Children,     // a child was added, removed or reordered (called on the parent)
        SiblingOrder, // the transform's own sibling index changed
        Geometry,     // local position, rotation or scale changed
        Dimensions,   // a rectangle transform's size or pivot changed
    };
    using ChangeListener = std::function<void(Transform& transform, Change change)>;
    static int AddChangeListener(ChangeListener listener);
    static void RemoveChangeListener(int id);

protected:
    // For RectangleTransform: a position set through the base (or computed for world
    // position stays) must update the anchored position.
    virtual void OnLocalPositionSet() {}
    // The parent changed or its rectangle changed: rectangle transforms recompute their place.
    virtual void OnParentRectangleChanged() {}
    void MarkDirty();
    void NotifyChange(Change change);
    void NotifyComponents(void (Component::*callback)());

    Vector3 m_LocalPosition;

    void DestroyNow() override;

private:
    friend class SceneObject;
    friend class Scene;
    friend class Object;
    friend class FrameLoop;
    friend class RectangleTransform;

    void CopyFrom(Transform& other); // for SceneObject::ReplaceTransform
    std::vector<Transform*>& Siblings() const;
    void Detach();

    Quaternion m_LocalRotation;
    Vector3 m_LocalScale = Vector3::One();
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    mutable Matrix4x4 m_LocalToWorld;
    mutable bool m_WorldDirty = true;
    bool m_HasChanged = true;
};

} // namespace Engine
