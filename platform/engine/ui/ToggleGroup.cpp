/*
 * Makes a set of toggles exclusive. A toggle that turns on has the other members turned off
 * through NotifyToggleOn, and AllowsSwitchOff decides whether a toggle may go off by itself.
 * Entries whose toggle is gone are dropped when a member joins or leaves.
 */
#include "platform/engine/ui/ToggleGroup.h"

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Graphic.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(ToggleGroup)

void ToggleGroup::Prune()
{
    std::erase_if(m_Toggles, [](const Ref<Toggle>& t) { return !t; });
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& t : m_Toggles)
        if (t && t->GetIsOn())
            on.push_back(t.Get());
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const
{
    for (const Ref<Toggle>& t : m_Toggles)
        if (t && t->GetIsOn())
            return t.Get();
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    // While this is true AllowsSwitchOff agrees to every request, so the last toggle that is on
    // can go off as well.
    bool old = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    // A listener may change the membership: work on a copy.
    std::vector<Ref<Toggle>> toggles = m_Toggles;
    for (const Ref<Toggle>& t : toggles)
        if (t)
        {
            if (notify)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    m_AllowSwitchOff = old;
}

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    Prune();
    // Null is ignored, and a toggle that joins twice keeps one entry.
    if (toggle && std::find(m_Toggles.begin(), m_Toggles.end(), Ref<Toggle>(toggle)) == m_Toggles.end())
        m_Toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    std::erase(m_Toggles, Ref<Toggle>(toggle));
    Prune();
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify)
{
    // Raised so that the others may go off even if `toggle` is not yet counted as on.
    bool old = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    std::vector<Ref<Toggle>> toggles = m_Toggles;
    for (const Ref<Toggle>& t : toggles)
        if (t && t.Get() != toggle)
        {
            if (notify)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    m_AllowSwitchOff = old;
}

bool ToggleGroup::AllowsSwitchOff(const Toggle* toggle) const
{
    if (m_AllowSwitchOff)
        return true;
    // With A and B on, either may go off; with A alone on, A may not.
    for (const Ref<Toggle>& t : m_Toggles)
        if (t && t.Get() != toggle && t->GetIsOn())
            return true;
    return false;
}

} // namespace Engine
