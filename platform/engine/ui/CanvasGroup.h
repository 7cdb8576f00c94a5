#pragma once
// Settings for a whole subtree: alpha multiplies every graphic below; interactable off makes
// the controls below non-interactable; blocksRaycasts off lets hits pass through the graphics
// below. ignoreParentGroups stops the groups above from applying. Controls read these when
// asked whether they are interactable, so changes apply at once.

#include "platform/engine/Component.h"
#include "platform/engine/ui/CanvasInterfaces.h"

namespace Engine
{

class Transform;

class CanvasGroup : public Component, public ICanvasRaycastFilter
{
    ENGINE_TYPE(CanvasGroup, Component, "CanvasGroup")

public:
    CanvasGroup() { SetReceivesFrameCalls(false); }

    float GetAlpha() const { return m_Alpha; }
    // Clamped to 0..1; NaN is refused (logged).
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool v);
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_BlocksRaycasts = v; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool v);

    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

    // The product of the alphas of the enabled groups at and above `t`.
    static float GetGroupAlpha(const Transform* t);
    // False when an enabled group at or above `t` is not interactable.
    static bool AllowsInteraction(const Transform* t);

    // Copies keep the run-time look (ObjectTemplate::InstantiateObject).
    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

} // namespace Engine
