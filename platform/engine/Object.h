#pragma once
// The base of everything the engine owns: scene objects, components and assets. Objects are
// made with Object::Create<T>() (or SceneObject::Create / AddComponent), owned by the engine and
// freed by Destroy (deferred to the end of the frame) or DestroyImmediate. Keep Ref<T> handles,
// not raw pointers, across frames.

#include "platform/engine/Ref.h"
#include "platform/engine/Type.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Engine
{

class Object
{
public:
    static const Type& StaticType();
    virtual const Type& GetType() const { return StaticType(); }

    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Components report their scene object's name.
    virtual const std::string& GetName() const { return m_Name; }
    virtual void SetName(std::string name) { m_Name = std::move(name); }
    // Unique for the life of the process, never reused.
    int64_t GetInstanceId() const { return m_InstanceId; }
    // Destroy was asked and the object goes at the end of this frame.
    bool IsDestroyRequested() const { return m_DestroyRequested; }
    // DestroyImmediate has begun on it (its destroyed callbacks are running).
    bool IsBeingDestroyed() const { return m_BeingDestroyed; }

    // Makes an engine-owned object. Scene objects and components have their own makers.
    template <class T, class... A> static T* Create(A&&... args)
    {
        T* object = new T(std::forward<A>(args)...);
        object->m_Owned = true;
        return object;
    }

    // Destroys the object at the end of the current frame (scene object: with its children and
    // components; component: only it). Null, destroyed and already requested objects are ignored.
    static void Destroy(Object* object);
    static void DestroyImmediate(Object* object);

    // While one of these is open, an object destroyed at once is unlinked and reads as dead
    // through every handle as usual, but its memory is given back only when the outermost scope
    // closes. The frame loop opens one around every call into a component, so the code of an
    // object whose script callback destroyed it (or its parent) runs to its end on memory that
    // is still there; it checks its own handle to learn that it is gone.
    class FreeLaterScope
    {
    public:
        FreeLaterScope() { ++s_FreeLaterDepth; }
        ~FreeLaterScope();
        FreeLaterScope(const FreeLaterScope&) = delete;
        FreeLaterScope& operator=(const FreeLaterScope&) = delete;
    };

    // Keeps the scene object's whole hierarchy (its root) alive across scene changes.
    static void MarkSurviveSceneChange(Object* object);
    static bool IsSurvivingSceneChange(const Object* object);

protected:
    // Deletes an engine-owned object now, or when the open FreeLaterScope closes.
    static void Free(Object* object);
    // Runs the destroyed callbacks and unlinks the object; the engine frees it afterwards.
    virtual void DestroyNow() {}

private:
    friend ObjectId GetObjectId(const Object* object)
    {
        return object ? ObjectId{object->m_Slot, object->m_Generation} : ObjectId{};
    }
    friend class FrameLoop;
    friend class SceneObject;
    friend class Component;

    // Identity first: the frame loop reads it beside the vtable pointer on every guarded call.
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
    int64_t m_InstanceId;
    bool m_Owned = false;
    bool m_DestroyRequested = false;
    bool m_BeingDestroyed = false;
    std::string m_Name;

    static inline int s_FreeLaterDepth = 0;
};

} // namespace Engine
