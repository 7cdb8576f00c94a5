/*
 * Each refresh records the starting scale of newly found particle systems, then writes every
 * recorded scale from that start, so repeated refreshes do not compound.
 */
#include "orvia/effects/UIParticleScale.h"

#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"

#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIParticleScale)

void UIParticleScale::Refresh()
{
    float w = float(Engine::Screen::GetWidth()), h = float(Engine::Screen::GetHeight());
    float r = h > 0 ? w / h : 1.0f;
    // Systems destroyed since the last refresh are forgotten, never written to.
    for (auto it = m_ScaleData.begin(); it != m_ScaleData.end();)
        it = it->second.transform ? std::next(it) : m_ScaleData.erase(it);
    std::vector<Engine::ParticleSystem*> systems;
    GetSceneObject()->GetComponentsInChildren(systems, true);
    for (Engine::ParticleSystem* p : systems)
    {
        Engine::Transform* t = p->GetTransform();
        // A known system keeps its first record; reading it again would take an already shrunken
        // scale as the start.
        if (!m_ScaleData.count(t))
            m_ScaleData[t] = {Engine::Ref<Engine::Transform>(t), t->GetLocalScale()};
    }
    // For example, 500 x 1334 gives 500 / 570, so scales drop to about 0.877 of their start.
    const float design = DESIGN_WIDTH / DESIGN_HEIGHT;
    for (auto& [key, data] : m_ScaleData)
        data.transform->SetLocalScale(r < design ? data.beginScale * (r / design) : data.beginScale);
}

} // namespace Orvia
