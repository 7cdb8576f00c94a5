#pragma once
// The base of per-object behaviour. The frame loop calls the lifecycle methods below; each
// call is guarded (an exception is logged at error level, naming the type and object, and the
// frame goes on).
//
// Order for one component:
//   Awake            when added to an active object (or when its object first becomes active)
//   OnEnable         right after Awake, and whenever it becomes enabled and active again
//   Start            once, in the start stage of the first frame after it was enabled
//   FixedUpdate      once per fixed step (none, one or several a frame), before Update
//   Update / LateUpdate / OnEndOfFrame   each frame while enabled and active, after Start
//   OnDisable        when disabled, deactivated or destroyed while enabled
//   OnDestroy        when destroyed, if Awake had run
//   OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit: on every awake,
//   enabled and active component.

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <string>
#include <string_view>

namespace Engine
{

class SceneObject;
class Transform;

class Component : public Object
{
    ENGINE_TYPE(Component, Object, "Component")

public:
    Component();
    ~Component() override;

    SceneObject* GetSceneObject() const { return m_SceneObject; }
    Transform* GetTransform() const;
    const std::string& GetName() const override;
    void SetName(std::string name) override;

    // Transforms cannot be disabled; for them this is always true.
    bool IsEnabled() const { return m_EnabledSelf; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return m_Started; }

    template <class T> T* GetComponent() const;

    // Runs a routine owned by this component (see Routine.h). Refused (logged, empty handle)
    // when the object is inactive or the component is being destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Called on a fresh copy of `original` (same type) made by ObjectTemplate::InstantiateObject,
    // after the authored template fields were applied and before the copy wakes: a component
    // whose state changes at run time (a label's text, an image's picture) copies it here.
    // Object references should be mapped through `mapObject`, which turns an object of the
    // copied hierarchy into its copy and leaves others as they are.
    using ObjectMap = std::function<SceneObject*(SceneObject*)>;
    virtual void CopyStateFrom(const Component& original, const ObjectMap& mapObject)
    {
        (void)original;
        (void)mapObject;
    }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEndOfFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    // Its transform got another parent.
    virtual void OnTransformParentChanged() {}
    // Its transform's children changed: added, removed or reordered.
    virtual void OnTransformChildrenChanged() {}
    // Its rectangle transform's size or pivot changed (also when a parent's change moved it).
    virtual void OnRectangleTransformDimensionsChanged() {}
    // A message sent to its object by name (SceneObject::SendMessage, FrameLoop::PostMessage);
    // returns whether this component handles `method`.
    virtual bool ReceiveMessage(std::string_view method, std::string_view argument)
    {
        (void)method;
        (void)argument;
        return false;
    }

    // Whether the frame loop calls Update, LateUpdate and OnEndOfFrame on this type. Transforms
    // and other passive components turn it off so that frames skip them.
    void SetReceivesFrameCalls(bool receives) { m_ReceivesFrameCalls = receives; }

    void DestroyNow() override;

private:
    friend class SceneObject;
    friend class FrameLoop;
    friend class Transform;
    friend class RectangleTransform;
    friend class RoutineScheduler;
    friend class ObjectTemplate;

    SceneObject* m_SceneObject = nullptr;
    bool m_EnabledSelf = true;
    bool m_Awoken = false;
    bool m_Enabled = false; // OnEnable ran and OnDisable has not yet
    bool m_Started = false;
    bool m_ReceivesFrameCalls = true;
    int32_t m_FrameIndex = -1;   // slot in the frame loop's update list
    int32_t m_PendingIndex = -1; // slot in the frame loop's start list
    int32_t m_RoutineCount = 0;
    // Index of the template description it was built from in its object's origin node, or -1.
    int32_t m_OriginIndex = -1;
};

} // namespace Engine

// Component::GetComponent is defined there, after SceneObject.
#include "platform/engine/SceneObject.h"
