/*
 * Ties a component to its scene object, the routine scheduler and the frame loop. m_EnabledSelf is
 * the requested state and m_Enabled tells whether OnEnable is in force; SetEnabled brings the two
 * together only on an awake component of an active object.
 */
#include "platform/engine/Component.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Component)

Component::Component() = default;
Component::~Component() = default;

Transform* Component::GetTransform() const { return m_SceneObject ? m_SceneObject->GetTransform() : nullptr; }

const std::string& Component::GetName() const { return m_SceneObject ? m_SceneObject->GetName() : Object::GetName(); }

void Component::SetName(std::string name)
{
    if (m_SceneObject)
        m_SceneObject->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

void Component::SetEnabled(bool enabled)
{
    if (m_EnabledSelf == enabled || GetType().IsA(Transform::StaticType()))
        return;
    m_EnabledSelf = enabled;
    // In these cases only the request is stored, and no enable or disable call is made from here.
    if (!m_SceneObject || IsBeingDestroyed() || !m_Awoken || !m_SceneObject->IsActiveInHierarchy())
        return;
    if (enabled && !m_Enabled)
        SceneObject::EnableComponent(this);
    else if (!enabled && m_Enabled)
        SceneObject::DisableComponent(this, false);
}

bool Component::IsActiveAndEnabled() const
{
    return m_EnabledSelf && m_SceneObject && m_SceneObject->IsActiveInHierarchy() && !IsBeingDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) { return RoutineScheduler::Start(this, std::move(routine)); }

void Component::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Stop(handle); }

void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }

void Component::DestroyNow()
{
    Ref<Component> self(this);
    // Disabling comes first, so the component is switched off before OnDestroy runs.
    if (m_Enabled)
        SceneObject::DisableComponent(this, true);
    else if (m_RoutineCount > 0)
        RoutineScheduler::StopAll(this);
    if (self && m_Awoken)
        FrameLoop::Guard(this, "OnDestroy", &Component::OnDestroy);
    if (self && m_RoutineCount > 0)
        RoutineScheduler::StopAll(this);
    // Detached only after OnDestroy, which can therefore still reach its object, name and
    // transform.
    if (m_SceneObject)
        m_SceneObject->RemoveComponent(this);
    FrameLoop::ComponentRemoved(this);
    // From here GetTransform returns null and GetName falls back to the component's own name.
    m_SceneObject = nullptr;
}

} // namespace Engine
