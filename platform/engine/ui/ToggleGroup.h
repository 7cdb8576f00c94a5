#pragma once
// Toggles that belong together: at most one of its toggles is on. Turning one on turns the
// others off (they raise their onValueChanged first). Without allowSwitchOff the group keeps
// one on: tapping the toggle that is on leaves it on, and a toggle joining a group with none
// on stays as it is until one is turned on.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace Engine
{

class Toggle;

class ToggleGroup : public Component
{
    ENGINE_TYPE(ToggleGroup, Component, "ToggleGroup")

public:
    bool GetAllowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool v) { m_AllowSwitchOff = v; }

    bool AnyTogglesOn() const;
    // The member toggles that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Turns every member off, with their events unless `notify` is false; allowed whatever
    // allowSwitchOff says.
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Ref<Toggle>>& GetToggles() const { return m_Toggles; }

    // Called by toggles.
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // `toggle` turned on: the others go off.
    void NotifyToggleOn(Toggle* toggle, bool notify);
    // Whether `toggle` may go off now.
    bool AllowsSwitchOff(const Toggle* toggle) const;

private:
    void Prune();

    bool m_AllowSwitchOff = false;
    std::vector<Ref<Toggle>> m_Toggles;
};

} // namespace Engine
