#pragma once
// A toggle that shows one of two objects: the on object exactly while on, the off object
// exactly while off (either may be missing or destroyed; it is then skipped). Both follow the
// toggle from its start on. Stored fields "m_OnState @PATH", "m_OffState @PATH". Script name
// "Orvia.UIToggleButton".

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Graphic.h"

namespace Orvia
{

class UIToggleButton : public Engine::Toggle
{
    ENGINE_TYPE(UIToggleButton, Engine::Toggle, "Orvia.UIToggleButton")

public:
    Engine::SceneObject* GetOnState() const { return m_OnState.Get(); }
    Engine::SceneObject* GetOffState() const { return m_OffState.Get(); }
    // Shown or hidden at once by the current value.
    void SetOnState(Engine::SceneObject* object);
    void SetOffState(Engine::SceneObject* object);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnStateChanged(bool on);

    Engine::Ref<Engine::SceneObject> m_OnState;
    Engine::Ref<Engine::SceneObject> m_OffState;
};

} // namespace Orvia
