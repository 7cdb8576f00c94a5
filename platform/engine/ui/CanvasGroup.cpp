/*
 * Holds alpha, interaction and hit settings for a subtree and combines them on demand. Both static
 * queries use ForEachGroup to walk from a transform up to the root, so no cached result needs
 * refreshing when a setting or parent changes.
 */
#include "platform/engine/ui/CanvasGroup.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(CanvasGroup)

void CanvasGroup::SetAlpha(float alpha)
{
    // A stored NaN would turn the alpha product of everything below into NaN.
    if (std::isnan(alpha))
    {
        Log::Error("CanvasGroup '" + GetName() + "': alpha NaN refused");
        return;
    }
    m_Alpha = MathUtil::Clamp01(alpha);
}

void CanvasGroup::SetInteractable(bool v) { m_Interactable = v; }
void CanvasGroup::SetIgnoreParentGroups(bool v) { m_IgnoreParentGroups = v; }

bool CanvasGroup::IsRaycastLocationValid(Vector2, Camera*) { return m_BlocksRaycasts; }

namespace
{
template <class F> void ForEachGroup(const Transform* t, F&& f)
{
    for (; t; t = t->GetParent())
    {
        bool stop = false;
        for (Component* c : t->GetSceneObject()->GetComponents())
            if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->IsActiveAndEnabled())
            {
                if (!f(*g))
                    return;
                // Checked only after the whole object is done, so other groups on the same object
                // still count; just the parents are cut off.
                stop = stop || g->GetIgnoreParentGroups();
            }
        if (stop)
            return;
    }
}
} // namespace

float CanvasGroup::GetGroupAlpha(const Transform* t)
{
    float alpha = 1.0f;
    ForEachGroup(t, [&](CanvasGroup& g) {
        // Alphas of 0.5 and 0.5 on two levels give 0.25.
        alpha *= g.GetAlpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Transform* t)
{
    bool allowed = true;
    ForEachGroup(t, [&](CanvasGroup& g) {
        // The first group that refuses ends the walk, so the last value stored is the answer.
        allowed = g.GetInteractable();
        return allowed;
    });
    return allowed;
}

void CanvasGroup::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    Component::CopyStateFrom(original, mapObject);
    const auto& from = static_cast<const CanvasGroup&>(original);
    SetAlpha(from.m_Alpha);
    SetInteractable(from.m_Interactable);
    SetBlocksRaycasts(from.m_BlocksRaycasts);
    SetIgnoreParentGroups(from.m_IgnoreParentGroups);
}

} // namespace Engine
